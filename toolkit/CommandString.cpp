/*
 * Turns the text of frame scripts into commands that a player can run. collect() normalizes the
 * raw text and sorts its commands into two strings, parse() cuts such a string into FrameCommand
 * records, and parseRandom() takes apart the one argument that parse() leaves quoted. The two
 * later steps strip no blanks and know only double quotes, so they count on text that went through
 * collect(). No state is kept between calls.
 */
#include "toolkit/CommandString.hpp"

#include "platform/core/Log.hpp"
#include "toolkit/RangeString.hpp"

#include <algorithm>
#include <cctype>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Empty parts are kept: "a;b;" gives "a", "b" and "", and an empty text gives one empty part, so
// back() on the result has an element.
std::vector<std::string> split(std::string_view text, char separator)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (true) {
        std::size_t at = text.find(separator, from);
        if (at == std::string_view::npos) {
            parts.emplace_back(text.substr(from));
            return parts;
        }
        parts.emplace_back(text.substr(from, at - from));
        from = at + 1;
    }
}

// Inserted text is not searched again, as the scan goes on behind the match in the source. An
// empty from must not be passed: the position would stay put and the loop would not end.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (true) {
        std::size_t found = text.find(from, at);
        if (found == std::string_view::npos) {
            out.append(text.substr(at));
            return out;
        }
        out.append(text.substr(at, found - at));
        out.append(to);
        at = found + from.size();
    }
}

std::string without(std::string_view text, char c)
{
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        if (ch != c) {
            out.push_back(ch);
        }
    }
    return out;
}

std::string lower(std::string_view text)
{
    std::string out(text);
    // std::tolower is undefined for negative values, which a plain char can hold for bytes above
    // 127, hence the unsigned parameter.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

void trace(std::string_view what, std::string_view text)
{
    pf::log(pf::Level::Debug, "toolkit", std::string(what) + " in frame command '" + std::string(text) + "'");
}

} // namespace

CollectedCommands CommandString::collect(std::string_view text, bool puppet)
{
    std::string compact;
    compact.reserve(text.size());
    for (char c : text) {
        if (!isBlank(c)) {
            compact.push_back(c);
        }
    }
    CollectedCommands out;
    for (auto& piece : split(compact, ';')) {
        if (piece.empty()) {
            continue;
        }
        std::string command = std::move(piece);
        // The ";" that split() took away ends the command in the output and lets "once;" match at
        // the command's end: stop()once becomes stop()once; here and stop(); in out.once.
        command.push_back(';');
        std::replace(command.begin(), command.end(), '\'', '"');
        bool once = command.find("once;") != std::string::npos;
        if (puppet) {
            if (once) {
                out.once += replaceAll(command, "once;", ";");
            } else {
                out.commands += command;
            }
            continue;
        }
        // The dot is looked for before the "(" only, so arm.stop() is dropped while the dot in
        // gotoandplay("1.5,4") does not count.
        if (once || command.substr(0, command.find('(')).find('.') != std::string::npos) {
            continue;
        }
        out.commands += command;
    }
    return out;
}

std::vector<FrameCommand> CommandString::parse(std::string_view commands)
{
    std::vector<FrameCommand> out;
    for (auto& command : split(commands, ';')) {
        if (command.empty()) {
            continue;
        }
        std::size_t open = command.find('(');
        std::string head;
        FrameCommand parsed;
        if (open == std::string::npos) {
            head = command.substr(0, command.size() - 1);
        } else {
            head = command.substr(0, open);
            std::size_t close = command.find(')', open);
            if (close == std::string::npos) {
                trace("no ')'", command);
                close = command.size();
            }
            parsed.argument = command.substr(open + 1, close - open - 1);
        }
        // The last name is the action, those before it the path: arm.hand.play() gives the path
        // arm, hand. Path names keep their case for the later lookup.
        auto names = split(head, '.');
        std::string action = lower(names.back());
        names.pop_back();
        parsed.path = std::move(names);
        if (action == "stop") {
            parsed.action = CommandAction::Stop;
        } else if (action == "play") {
            parsed.action = CommandAction::Play;
        } else if (action == "gotoandstop") {
            parsed.action = CommandAction::GotoAndStop;
            parsed.argument = without(parsed.argument, '"');
        } else if (action == "gotoandplay") {
            parsed.action = CommandAction::GotoAndPlay;
            parsed.argument = without(parsed.argument, '"');
        } else if (action == "prevframe") {
            parsed.action = CommandAction::PrevFrame;
        } else if (action == "nextframe") {
            parsed.action = CommandAction::NextFrame;
        } else if (action == "gotoandplayrandom") {
            // The quotes stay, since parseRandom() finds the borders between ranges by them.
            parsed.action = CommandAction::GotoAndPlayRandom;
        } else {
            parsed.action = CommandAction::Stop;
        }
        out.push_back(std::move(parsed));
    }
    return out;
}

RandomPlayArgs CommandString::parseRandom(std::string_view argument)
{
    RandomPlayArgs args;
    std::size_t open = argument.find('[');
    std::size_t close = argument.find(']');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
        trace("no [ranges]", argument);
        return args;
    }
    // Commas also stand inside a range, so the quotes tell the borders: "1,10","20,30" becomes
    // "1,10"."20,30", which splits at the dot into 1,10 and 20,30.
    std::string ranges = replaceAll(argument.substr(open + 1, close - open - 1), "\",\"", "\".\"");
    for (auto& range : split(without(ranges, '"'), '.')) {
        args.ranges.push_back(std::move(range));
    }
    // For ],"3",1,2 the text after the bracket starts with a comma, so rest[0] is empty, the
    // repetitions are at 1 and the waits at 2 and 3. Missing or empty fields keep their defaults.
    auto rest = split(argument.substr(close + 1), ',');
    if (rest.size() > 1 && !rest[1].empty()) {
        args.reps = without(rest[1], '"');
    }
    auto readWait = [&](std::size_t i, double& wait) {
        if (rest.size() > i && !rest[i].empty()) {
            if (auto number = RangeString::readNumber(rest[i]); number && *number >= 0.0 && *number < 1e6) {
                wait = *number;
            } else {
                trace("bad wait", argument);
            }
        }
    };
    readWait(2, args.minWait);
    readWait(3, args.randWait);
    return args;
}
