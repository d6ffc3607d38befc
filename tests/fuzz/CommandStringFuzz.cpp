// Feeds arbitrary text to the frame-command collector and reader, then runs it as the commands of a player's
// frames: no input may crash it or recurse without end.

#include "platform/core/Log.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/core/VirtualClock.hpp"
#include "toolkit/CommandString.hpp"
#include "toolkit/bitmapClip.hpp"
#include "toolkit/mcToBitmap.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Built on the first call and kept for later ones, so state left behind by one input would
    // reach the next.
    static pf::Runtime runtime(std::make_unique<pf::VirtualClock>());
    // Swallows log output while this input runs, as malformed commands could otherwise flood the
    // console.
    pf::LogCapture quiet([](pf::Level, std::string_view, std::string_view) {}, [](std::string_view) {});
    std::string text(reinterpret_cast<const char*>(data), size);

    // The flag selects the puppet form, whose separate "once" list is parsed below as well.
    auto plain = CommandString::collect(text, false);
    auto puppet = CommandString::collect(text, true);
    for (const auto* collected : {&plain.commands, &puppet.commands, &puppet.once}) {
        for (const auto& command : CommandString::parse(*collected)) {
            // Only this action carries an argument in the random form, so the second parser runs
            // just for it.
            if (command.action == CommandAction::GotoAndPlayRandom) {
                CommandString::parseRandom(command.argument);
            }
        }
    }

    // Four frames; the input's lines, collected, are their commands.
    auto converter = std::make_shared<mcToBitmap>();
    // One slot per frame has to exist before the loop assigns by index.
    converter->vAnimsList.assign(4, std::nullopt);
    std::size_t from = 0;
    for (int i = 0; i < 4; ++i) {
        converter->vBDTab.push_back(bitmapObject{std::make_shared<pf::BitmapData>(1, 1), 0, 0, 1, 1});
        converter->vOrderTab.push_back(i);
        // Cuts one line per frame. For "a" and "b" on two lines the frames get "a", "b", "" and
        // "": once the text is used up, from equals its size, which substr accepts. Text after the
        // fourth line is not used here.
        std::size_t end = text.find('\n', from);
        std::string line = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
        converter->vAnimsList[static_cast<std::size_t>(i)] = CommandString::collect(line, false).commands;
        from = end == std::string::npos ? text.size() : end + 1;
    }
    // The counters are set by hand because no conversion runs; they must match the four bitmaps
    // pushed above.
    converter->vBitmapIndex = 4;
    converter->vNBFrames = 4;
    // Labels point to frames counted from 0, so values must stay below 4.
    converter->vLabelsDictionary = LabelMap{{"a", 0}, {"b", 2}, {"random", 3}};
    converter->vConversion = true;

    auto player = bitmapClip::create(converter, "play");
    player->gotoAndPlay(std::string("a,b,loop"));
    // Sixteen frames give a player that runs straight through four passes over its four frames, so
    // commands also meet the state left by earlier ones.
    for (int i = 0; i < 16; ++i) {
        runtime.runFrame();
        runtime.turn();
    }
    // The player is destroyed and pending releases are flushed because the runtime lives on into
    // the next call.
    player->destroy();
    runtime.flushReleases();
    return 0;
}
