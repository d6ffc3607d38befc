/*
 * Checks how script text becomes a list of commands and how bad input is reported. A good script
 * is compared field by field with a table; a bad one must give an error with the source name, the
 * line and the problem. parse() takes text, an optional source name for messages and options,
 * while load() reads a file.
 */
#include "platform/frontend/headless/HeadlessScript.hpp"

#include <gtest/gtest.h>

namespace pf {
namespace {

using Kind = HeadlessScript::Kind;

TEST(HeadlessScript, ParsesEveryCommand)
{
    const char* text = "# a session\n"
                       "press 10 20\n"
                       "move stage 11.5 -2\n"
                       "release design 480 320   # centre\n"
                       "\n"
                       "tap 1 2\n"
                       "back\n"
                       "menu\n"
                       "tilt 0.5 -1 9.81\n"
                       "deactivate\n"
                       "activate\n"
                       "wait 250 ms\n"
                       "wait 3 frames\n"
                       "wait 1 frame\n"
                       "shot menu_1\n"
                       "shot end.png\n"
                       "key back\n"
                       "wait 40\n"
                       "quit\n"
                       "hover 5 6\n";
    auto script = HeadlessScript::parse(text);
    ASSERT_TRUE(script.ok()) << script.error();
    // One row per expected command. Coordinates stay 0 where a command has none, and amount holds
    // milliseconds or frames, depending on kind.
    struct Expected {
        Kind kind;
        double x, y, z;
        bool design;
        std::int64_t amount;
        std::string name;
        int line;
    };
    const Expected expected[] = {
        {Kind::Press, 10, 20, 0, true, 0, "", 2},
        {Kind::Move, 11.5, -2, 0, false, 0, "", 3},
        {Kind::Release, 480, 320, 0, true, 0, "", 4},
        {Kind::Tap, 1, 2, 0, true, 0, "", 6},
        {Kind::Back, 0, 0, 0, false, 0, "", 7},
        {Kind::Menu, 0, 0, 0, false, 0, "", 8},
        {Kind::Tilt, 0.5, -1, 9.81, false, 0, "", 9},
        {Kind::Deactivate, 0, 0, 0, false, 0, "", 10},
        {Kind::Activate, 0, 0, 0, false, 0, "", 11},
        {Kind::WaitMs, 0, 0, 0, false, 250, "", 12},
        {Kind::WaitFrames, 0, 0, 0, false, 3, "", 13},
        {Kind::WaitFrames, 0, 0, 0, false, 1, "", 14},
        {Kind::Shot, 0, 0, 0, false, 0, "menu_1.png", 15},
        {Kind::Shot, 0, 0, 0, false, 0, "end.png", 16},
        {Kind::Back, 0, 0, 0, false, 0, "", 17},
        {Kind::WaitMs, 0, 0, 0, false, 40, "", 18},
        {Kind::Quit, 0, 0, 0, false, 0, "", 19},
        {Kind::Hover, 5, 6, 0, true, 0, "", 20},
    };
    const auto& commands = script->commands();
    // Ends the test on a mismatch, since the loop below indexes both lists with the same i.
    ASSERT_EQ(commands.size(), std::size(expected));
    for (std::size_t i = 0; i < commands.size(); ++i) {
        SCOPED_TRACE(expected[i].line);
        EXPECT_EQ(commands[i].kind, expected[i].kind);
        EXPECT_EQ(commands[i].x, expected[i].x);
        EXPECT_EQ(commands[i].y, expected[i].y);
        EXPECT_EQ(commands[i].z, expected[i].z);
        EXPECT_EQ(commands[i].design, expected[i].design);
        EXPECT_EQ(commands[i].amount, expected[i].amount);
        EXPECT_EQ(commands[i].name, expected[i].name);
        EXPECT_EQ(commands[i].line, expected[i].line);
    }
}

TEST(HeadlessScript, BadLinesNameTheLineAndTheProblem)
{
    struct Case {
        const char* text;
        const char* message;
    };
    // The first two rows include the source and line; the others check the problem text alone. The
    // word nan is refused although C number parsing accepts it, and a shot name may hold neither a
    // path nor a leading dot.
    const Case cases[] = {
        {"jump 1 2", "s.txt:1: unknown command \"jump\""},
        {"wait 1 ms\ntap 1", "s.txt:2: tap needs X Y"},
        {"press design 1", "press needs X Y"},
        {"press screen 1 2", "press needs X Y"},
        {"hover stage 1", "hover needs X Y"},
        {"tap x 2", "is not a point"},
        {"tap nan 2", "is not a point"},
        {"back now", "back takes no arguments"},
        {"tilt 1 2", "tilt needs X Y Z"},
        {"key enter", "key needs back or menu"},
        {"wait -5 ms", "wait needs N, N ms or N frames"},
        {"wait 5 seconds", "wait needs N, N ms or N frames"},
        {"shot ../../etc/x", "shot needs one NAME"},
        {"shot .hidden", "shot needs one NAME"},
        {"shot a b", "shot needs one NAME"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto script = HeadlessScript::parse(c.text, "s.txt");
        ASSERT_FALSE(script.ok());
        EXPECT_NE(script.error().find(c.message), std::string::npos) << script.error();
    }
}

TEST(HeadlessScript, TiltWithoutTheSimulatedAccelerometerIsAnErrorOfItsLine)
{
    const char* text = "wait 1 ms\n# no tilt here\ntilt 0.4 0 1\n";
    auto refused = HeadlessScript::parse(text, "s.txt", {.tilt = false});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "s.txt:3: tilt needs the simulated accelerometer (--accelerometer sim)");
    EXPECT_TRUE(HeadlessScript::parse("wait 1 ms\ntap 1 2\n", "s.txt", {.tilt = false}).ok());
    EXPECT_TRUE(HeadlessScript::parse(text, "s.txt", {.tilt = true}).ok());
}

TEST(HeadlessScript, MissingFileIsAnError)
{
    auto script = HeadlessScript::load("/nonexistent/script.txt");
    ASSERT_FALSE(script.ok());
    EXPECT_EQ(script.error(), "cannot read the script: /nonexistent/script.txt: missing");
}

} // namespace
} // namespace pf
