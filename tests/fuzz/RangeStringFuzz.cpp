// Feeds arbitrary text to the range-string and frame-number readers, then to a player's goto operations.

#include "platform/core/Log.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/core/VirtualClock.hpp"
#include "toolkit/RangeString.hpp"
#include "toolkit/bitmapClip.hpp"
#include "toolkit/mcToBitmap.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

// Fills in a converter's fields by hand as five one-pixel frames, so that a player can be built
// without converting a clip first.
std::shared_ptr<mcToBitmap> conversion()
{
    auto converter = std::make_shared<mcToBitmap>();
    for (int i = 0; i < 5; ++i) {
        converter->vBDTab.push_back(bitmapObject{std::make_shared<pf::BitmapData>(1, 1), 0, 0, 1, 1});
        converter->vOrderTab.push_back(i);
    }
    converter->vBitmapIndex = 5;
    converter->vNBFrames = 5;
    converter->vAnimsList.assign(5, std::nullopt);
    // The label "5" maps to 4, so the text 5 can match a label as well as read as a number, and
    // the two give different results.
    converter->vLabelsDictionary = LabelMap{{"a", 1}, {"b", 3}, {"5", 4}};
    converter->vConversion = true;
    return converter;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Static, so one runtime serves successive inputs, and its virtual clock keeps the frames
    // below from waiting on real time.
    static pf::Runtime runtime(std::make_unique<pf::VirtualClock>());
    pf::LogCapture quiet([](pf::Level, std::string_view, std::string_view) {}, [](std::string_view) {});
    std::string text(reinterpret_cast<const char*>(data), size);
    const LabelMap labels{{"a", 1}, {"b", 3}};
    RangeString::readNumber(text);
    RangeString::parsePlay(text, &labels, 4);
    RangeString::parsePlay(text, nullptr, 0);
    RangeString::parseStop(text, &labels);

    auto player = bitmapClip::create(conversion());
    player->gotoAndStop(text);
    player->gotoAndPlay(text, [](const bitmapClip::Params&) {});
    for (int i = 0; i < 8; ++i) {
        runtime.runFrame();
    }
    // The runtime outlives this call, so the player is destroyed and the pending releases are
    // flushed before the next input starts.
    player->destroy();
    runtime.flushReleases();
    return 0;
}
