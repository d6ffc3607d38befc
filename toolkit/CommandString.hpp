#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class CommandAction { Stop, Play, GotoAndStop, GotoAndPlay, PrevFrame, NextFrame, GotoAndPlayRandom };

// One frame command: the child path (puppet players only), the action and its argument. The argument of
// GotoAndStop and GotoAndPlay has its double quotes removed; that of GotoAndPlayRandom is as written.
struct FrameCommand {
    std::vector<std::string> path;
    CommandAction action = CommandAction::Stop;
    std::string argument;
};

// The argument of gotoandplayrandom: ranges, then repetitions and waits in seconds.
struct RandomPlayArgs {
    std::vector<std::string> ranges;
    std::string reps = "loop";
    double minWait = 0.0;
    double randWait = 1.0;
};

// One frame's collected commands, each ended by ";": those run every time, and the once-commands (puppet).
struct CollectedCommands {
    std::string commands;
    std::string once;
};

// Readers of the command texts that frame scripts put in a clip's vAnims. Malformed input never fails: it gives
// fewer commands, with a debug trace.
class CommandString {
public:
    // Blanks removed, split at ";", ' turned into ". Plain mode drops once-commands and commands with a path;
    // puppet mode keeps paths and moves once-commands (their "once" cut) to `once`.
    static CollectedCommands collect(std::string_view text, bool puppet);
    // The commands of a collected text, in order; empty commands skipped.
    static std::vector<FrameCommand> parse(std::string_view commands);
    static RandomPlayArgs parseRandom(std::string_view argument);
};
