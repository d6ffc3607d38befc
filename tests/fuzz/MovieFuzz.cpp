// Feeds arbitrary bytes to the movie reader, then builds what it accepted, walks its frames and draws one frame of
// each built object into a small surface.

#include "platform/core/Log.hpp"
#include "platform/display/Matrix.hpp"
#include "platform/display/RenderQuality.hpp"
#include "platform/graphics/BitmapData.hpp"
#include "platform/movie/ClassSpace.hpp"
#include "platform/movie/Movie.hpp"
#include "platform/movie/MovieClip.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Low quality keeps blur passes to one, so that a file of many filters still draws in a few milliseconds.
void drawOneFrame(const pf::DisplayObject& object, pf::BitmapData& target)
{
    target.draw(object, pf::Matrix{0.25, 0, 0, 0.25, 16, 16}, nullptr, pf::RenderQuality::Low);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pf::LogCapture quiet([](pf::Level, std::string_view, std::string_view) {}, [](std::string_view) {});
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto space = pf::ClassSpace::createApplication();
    auto movie = pf::Movie::fromText(text, "fuzz.movie", {}, space);
    if (!movie) {
        return 0;
    }
    pf::BitmapData target(32, 32);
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
        if (object) {
            drawOneFrame(*object, target);
        }
    }
    if (const auto root = (*movie)->rootContent()) {
        drawOneFrame(*root, target);
    }
    return 0;
}
