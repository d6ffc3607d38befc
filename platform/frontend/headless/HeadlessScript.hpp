#pragma once

#include "platform/core/Result.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

// What a headless run can play besides the pointer, keys, lifecycle, waits and shots.
struct HeadlessAbilities {
    // A tilt line is an error of its line without an accelerometer that takes scripted values.
    bool tilt = true;
};

// The input a headless run plays: one command a line, '#' starts a comment. The format is in docs/settings.md.
class HeadlessScript {
public:
    enum class Kind {
        Press,
        Move,
        // The pointer moves with no touch down, as a mouse does.
        Hover,
        Release,
        Tap,
        Back,
        Menu,
        Tilt,
        Deactivate,
        Activate,
        WaitMs,
        WaitFrames,
        Shot,
        Quit
    };

    struct Command {
        Kind kind = Kind::Back;
        // Pointer commands: the point, in stage pixels or (design) in design units. Tilt: x, y and z.
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
        bool design = false;
        // Waits: milliseconds or frames.
        std::int64_t amount = 0;
        // Shot: the file name inside the shots folder, ending in ".png".
        std::string name;
        int line = 0;
    };

    static Result<HeadlessScript> parse(std::string_view text, std::string_view source = "script",
                                        HeadlessAbilities abilities = {});
    // A script file past this many bytes is refused unread.
    static constexpr std::size_t MaxScriptBytes = 1u << 20;
    static Result<HeadlessScript> load(const std::filesystem::path& path, HeadlessAbilities abilities = {});

    const std::vector<Command>& commands() const { return m_commands; }

private:
    std::vector<Command> m_commands;
};

} // namespace pf
