/*
 * Turns the text of a headless script into a list of commands, or into one error that names the
 * source and line. A file is read whole and goes through the same parsing as text given directly.
 * Each line loses its comment, is split into words, and becomes at most one command whose
 * arguments are checked here, so the code that plays the list gets finite numbers, waits of 0 or
 * more and plain file names. The first bad line ends the parse, and no partial script is returned.
 */
#include "platform/frontend/headless/HeadlessScript.hpp"

#include "platform/core/RegularFile.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>

namespace pf {
namespace {

// Splits at white space, which includes the '\r' of a Windows line end: "tap  10 20\r" gives
// "tap", "10" and "20". A blank line gives no words.
std::vector<std::string> splitWords(std::string_view line)
{
    std::vector<std::string> words;
    std::istringstream stream{std::string(line)};
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    return words;
}

// The whole text must be the number: "12px" stops at 'p', before the end, and gives none. A value
// too large for T gives none as well, and so does a leading '+', which from_chars does not take.
template <typename T>
std::optional<T> number(const std::string& text)
{
    T value{};
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    // from_chars reads "inf" and "nan" as doubles, and neither can be a point or a tilt.
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value)) {
            return std::nullopt;
        }
    }
    return value;
}

// The name becomes a file in the shots folder. Without separators it cannot lead into another
// folder, and the ban on a leading '.' rules out "." and "..". The lambda takes unsigned char
// because isalnum is undefined for negative values.
bool isSafeShotName(const std::string& name)
{
    return !name.empty() && name.size() <= 100 && name.front() != '.' && std::ranges::all_of(name, [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-' || c == '.';
    });
}

// The command of one line's words, or the problem with them.
Result<HeadlessScript::Command> parseCommand(const std::vector<std::string>& words)
{
    using Kind = HeadlessScript::Kind;
    HeadlessScript::Command command;
    // Needs at least one word; parse skips lines that have none.
    const std::string& verb = words[0];
    const std::size_t args = words.size() - 1;
    auto noArgs = [&](Kind kind) -> Result<HeadlessScript::Command> {
        if (args != 0) {
            return Error{verb + " takes no arguments"};
        }
        command.kind = kind;
        return command;
    };
    if (verb == "press" || verb == "move" || verb == "hover" || verb == "release" || verb == "tap") {
        command.kind = verb == "press"     ? Kind::Press
                       : verb == "move"    ? Kind::Move
                       : verb == "hover"   ? Kind::Hover
                       : verb == "release" ? Kind::Release
                                           : Kind::Tap;
        // With a space word the numbers start one word later: "tap 10 20" has 2 arguments and
        // first 1, "tap stage 10 20" has 3 and first 2. The count is checked before the numbers
        // are read, so a short line such as "tap design" does not index past the words.
        const bool space = args >= 1 && (words[1] == "design" || words[1] == "stage");
        const std::size_t first = space ? 2 : 1;
        // Design units unless "stage" says stage pixels.
        command.design = !(space && words[1] == "stage");
        if (args != first + 1) {
            return Error{verb + " needs X Y, or design X Y, or stage X Y"};
        }
        auto x = number<double>(words[first]);
        auto y = number<double>(words[first + 1]);
        if (!x || !y) {
            return Error{verb + ": \"" + words[first] + " " + words[first + 1] + "\" is not a point"};
        }
        command.x = *x;
        command.y = *y;
        return command;
    }
    if (verb == "back") {
        return noArgs(Kind::Back);
    }
    if (verb == "menu") {
        return noArgs(Kind::Menu);
    }
    if (verb == "key") {
        // "key back" and "key menu" give the same commands as the bare words "back" and "menu".
        if (args == 1 && (words[1] == "back" || words[1] == "menu")) {
            command.kind = words[1] == "back" ? Kind::Back : Kind::Menu;
            return command;
        }
        return Error{"key needs back or menu"};
    }
    if (verb == "quit") {
        return noArgs(Kind::Quit);
    }
    if (verb == "deactivate") {
        return noArgs(Kind::Deactivate);
    }
    if (verb == "activate") {
        return noArgs(Kind::Activate);
    }
    if (verb == "tilt") {
        if (args != 3) {
            return Error{"tilt needs X Y Z"};
        }
        auto x = number<double>(words[1]);
        auto y = number<double>(words[2]);
        auto z = number<double>(words[3]);
        if (!x || !y || !z) {
            return Error{"tilt: the values must be numbers"};
        }
        command.kind = Kind::Tilt;
        command.x = *x;
        command.y = *y;
        command.z = *z;
        return command;
    }
    if (verb == "wait") {
        const Error problem{"wait needs N, N ms or N frames, N a whole number of 0 or more"};
        if (args != 1 && args != 2) {
            return problem;
        }
        // -1 stands for text that is no whole number, so the check for negative amounts below
        // catches both. Without a unit the amount is in milliseconds: "wait 500" is "wait 500 ms".
        const std::int64_t amount = number<std::int64_t>(words[1]).value_or(-1);
        const std::string unit = args == 2 ? words[2] : "ms";
        const bool frames = unit == "frames" || unit == "frame";
        if (amount < 0 || (unit != "ms" && !frames)) {
            return problem;
        }
        command.kind = frames ? Kind::WaitFrames : Kind::WaitMs;
        command.amount = amount;
        return command;
    }
    if (verb == "shot") {
        if (args != 1 || !isSafeShotName(words[1])) {
            return Error{"shot needs one NAME of letters, digits, '_', '-' and '.', not starting with '.'"};
        }
        command.kind = Kind::Shot;
        command.name = words[1];
        // The test is case-sensitive: "a.png" stays as it is, "a" becomes "a.png" and "a.PNG"
        // becomes "a.PNG.png".
        if (!command.name.ends_with(".png")) {
            command.name += ".png";
        }
        return command;
    }
    return Error{"unknown command \"" + verb + "\""};
}

} // namespace

Result<HeadlessScript> HeadlessScript::parse(std::string_view text, std::string_view source,
                                             HeadlessAbilities abilities)
{
    HeadlessScript script;
    int lineNumber = 0;
    std::size_t start = 0;
    // The last line needs no '\n': for "a\nb" the second search finds nothing, end becomes 3, the
    // text's size, and start becomes 4, which ends the loop. Empty text counts as one blank line
    // and gives an empty script.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (auto hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        const auto words = splitWords(line);
        if (words.empty()) {
            continue;
        }
        auto command = parseCommand(words);
        // Checked after the line has parsed, so a malformed tilt reports its own mistake first.
        if (command && command->kind == Kind::Tilt && !abilities.tilt) {
            command = Error{"tilt needs the simulated accelerometer (--accelerometer sim)"};
        }
        if (!command) {
            return Error{std::string(source) + ":" + std::to_string(lineNumber) + ": " + command.error()};
        }
        command->line = lineNumber;
        script.m_commands.push_back(std::move(*command));
    }
    return script;
}

Result<HeadlessScript> HeadlessScript::load(const std::filesystem::path& path, HeadlessAbilities abilities)
{
    // The size limit goes to the read itself, and the path serves as the source name in the
    // messages of parse.
    const auto text = RegularFile::read(path, MaxScriptBytes);
    if (!text) {
        return Error{"cannot read the script: " + text.error()};
    }
    return parse(*text, path.string(), abilities);
}

} // namespace pf
