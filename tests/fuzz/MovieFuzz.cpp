// Feeds arbitrary bytes to the movie reader, then builds what it accepted and walks its frames.

#include "platform/core/Log.hpp"
#include "platform/movie/ClassSpace.hpp"
#include "platform/movie/Movie.hpp"
#include "platform/movie/MovieClip.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pf::LogCapture quiet([](pf::Level, std::string_view, std::string_view) {}, [](std::string_view) {});
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto space = pf::ClassSpace::createApplication();
    auto movie = pf::Movie::fromText(text, "fuzz.movie", {}, space);
    if (!movie) {
        return 0;
    }
    const auto& symbols = (*movie)->data().symbols;
    for (std::size_t i = 0; i < std::min<std::size_t>(symbols.size(), 16); ++i) {
        auto object = space->create(symbols[i].name);
        if (auto clip = std::dynamic_pointer_cast<pf::MovieClip>(object)) {
            for (int frame = std::min(clip->totalFrames(), 32); frame >= 1; --frame) {
                clip->gotoAndStop(frame);
            }
            clip->nextFrame();
            clip->newInstance();
        }
    }
    (*movie)->rootContent();
    return 0;
}
