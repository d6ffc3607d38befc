#include "toolkit/CommandString.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CommandString, CollectionInPlainAndPuppetModes)
{
    struct Case {
        std::string text;
        bool puppet;
        std::string commands;
        std::string once;
    } cases[] = {
        {" stop ( ) ; ;gotoAndPlay('a,b,loop')", false, "stop();gotoAndPlay(\"a,b,loop\");", ""},
        {"arm.play();play()once;\tnextFrame()\n", false, "nextFrame();", ""},
        {"arm.play();play()once;nextFrame()", true, "arm.play();nextFrame();", "play();"},
        {"a.b(x.y)", false, "", ""},
        {"gotoAndStop(x.y)", false, "gotoAndStop(x.y);", ""},
        {";;;", false, "", ""},
        {"", true, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto collected = CommandString::collect(c.text, c.puppet);
        EXPECT_EQ(collected.commands, c.commands);
        EXPECT_EQ(collected.once, c.once);
    }
}

TEST(CommandString, ParseReadsActionsPathsAndArguments)
{
    auto commands =
        CommandString::parse("STOP();play;gotoandstop(\"fly\");GotoAndPlay(\"a,b\");prevFrame();nextframe();"
                             "arm.hand.play();gotoAndPlayRandom([\"a,b\"],3);dance(1);gotoAndStop(3;x");
    struct Expected {
        CommandAction action;
        std::vector<std::string> path;
        std::string argument;
    } expected[] = {
        {CommandAction::Stop, {}, ""},
        // Without "(" the last character is cut: "pla" is unknown, so it stops.
        {CommandAction::Stop, {}, ""},
        {CommandAction::GotoAndStop, {}, "fly"},
        {CommandAction::GotoAndPlay, {}, "a,b"},
        {CommandAction::PrevFrame, {}, ""},
        {CommandAction::NextFrame, {}, ""},
        {CommandAction::Play, {"arm", "hand"}, ""},
        {CommandAction::GotoAndPlayRandom, {}, "[\"a,b\"],3"},
        {CommandAction::Stop, {}, "1"},
        // An argument without ")" runs to the end of its command.
        {CommandAction::GotoAndStop, {}, "3"},
        {CommandAction::Stop, {}, ""},
    };
    ASSERT_EQ(commands.size(), std::size(expected));
    for (std::size_t i = 0; i < commands.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(commands[i].action, expected[i].action);
        EXPECT_EQ(commands[i].path, expected[i].path);
        EXPECT_EQ(commands[i].argument, expected[i].argument);
    }
}

TEST(CommandString, RandomArguments)
{
    struct Case {
        std::string argument;
        std::vector<std::string> ranges;
        std::string reps;
        double minWait, randWait;
    } cases[] = {
        {"[\"a,b\",\"c,d\"]", {"a,b", "c,d"}, "loop", 0, 1},
        {"[\"a,b\"],\"3\",1,2", {"a,b"}, "3", 1, 2},
        {"[\"a,b\"],,,0.5", {"a,b"}, "loop", 0, 0.5},
        {"[\"a,b\"],2,x,-1", {"a,b"}, "2", 0, 1},
        {"no brackets", {}, "loop", 0, 1},
        {"]x[", {}, "loop", 0, 1},
        {"[\"hit\"]", {"hit"}, "loop", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        auto args = CommandString::parseRandom(c.argument);
        EXPECT_EQ(args.ranges, c.ranges);
        EXPECT_EQ(args.reps, c.reps);
        EXPECT_EQ(args.minWait, c.minWait);
        EXPECT_EQ(args.randWait, c.randWait);
    }
}

} // namespace
