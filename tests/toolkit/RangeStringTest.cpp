#include "toolkit/RangeString.hpp"

#include "tests/support/TestRuntime.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

const LabelMap Labels{{"anim", 2}, {"anim_end", 6}, {"5", 7}, {"hit", 0}};

TEST(RangeString, ReadNumberTakesWholeDecimalTextsOnly)
{
    struct Case {
        std::string text;
        std::optional<double> expected;
    } cases[] = {
        {"12", 12},
        {"-3", -3},
        {"2.5", 2.5},
        {".5", 0.5},
        {"1e2", 100},
        {"", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"0x10", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"-", std::nullopt},
        {"1e999", std::nullopt},
        {"anim", std::nullopt},
        {"+1", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RangeString::readNumber(c.text), c.expected);
    }
}

TEST(RangeString, PlayTexts)
{
    struct Case {
        std::string text;
        std::optional<FrameRange> expected;
    } cases[] = {
        {"anim,anim_end,loop", FrameRange{2, 2, 5, "loop"}},
        {"anim,anim_end,stop", FrameRange{2, 2, 6, "stop"}},
        {"anim,anim_end", FrameRange{2, 2, 6, "stop"}},
        {"anim,anim_end,loop,x", FrameRange{2, 2, 6, "stop"}},
        {"3,5,random", FrameRange{2, 2, 4, "random"}},
        {"2.9,4,loop", FrameRange{1, 1, 2, "loop"}},
        {"anim", FrameRange{2, 0, 9, "loop"}},
        // A single part is always a label, even when it reads as a number.
        {"5", FrameRange{7, 0, 9, "loop"}},
        {"4", std::nullopt},
        {"nope,anim_end", std::nullopt},
        {"anim,nope", std::nullopt},
        {"", std::nullopt},
        {",", std::nullopt},
        {"99999999999999,1", FrameRange{1000000000, 1000000000, 0, "stop"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto range = RangeString::parsePlay(c.text, &Labels, 9);
        ASSERT_EQ(range.has_value(), c.expected.has_value());
        if (range) {
            EXPECT_EQ(range->playhead, c.expected->playhead);
            EXPECT_EQ(range->start, c.expected->start);
            EXPECT_EQ(range->end, c.expected->end);
            EXPECT_EQ(range->mode, c.expected->mode);
        }
    }
}

TEST(RangeString, StopTextsAndMissingLabelsAreTraced)
{
    pf::test::TestRuntime rt;
    EXPECT_EQ(RangeString::parseStop("3", &Labels), 2);
    EXPECT_EQ(RangeString::parseStop("2.7", &Labels), 1);
    EXPECT_EQ(RangeString::parseStop("anim_end,whatever", &Labels), 6);
    EXPECT_EQ(RangeString::parseStop("fly", nullptr), std::nullopt);
    EXPECT_TRUE(rt.logContains("label 'fly' does not exist"));
}

} // namespace
