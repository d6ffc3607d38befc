/*
 * Pins down the static rules the train game is built on, with no game started: how two border
 * points of a cell choose a drawn shape, how neighbouring cells meet, how the tuning text is read,
 * and when three chute pieces count as different. The tests are tables of inputs and expected
 * results. Points run clockwise, 1 to 3 on top, 4 to 6 on the right, 7 to 9 at the bottom, 10 to
 * 12 on the left; 0 and 13 lie just outside that range.
 */
#include "app/game/game4/game4_Cell.hpp"

#include "app/game/game4/game4_GameMainHuit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using game4::game4_Cell;
using game4::game4_GameMainHuit;

TEST(Game4Cell, EveryPairOfSidesMapsToOneOfTheTwentySevenShapes)
{
    // Only shapes starting on the top side are drawn; the others are turned or run backwards.
    // 8->11 turned back two quarters (minus 6) is 2->5, and its frame is 2 + 9 * (2 - 1) + (5 - 4)
    // = 12. 11->8 has the same frame and turns with reverse set, so the direction of travel never
    // costs a frame.
    const struct {
        int entry;
        int exit;
        int frame;
        int turns;
        bool reverse;
    } cases[] = {
        {8, 11, 12, 2, false}, {2, 8, 15, 0, false}, {11, 8, 12, 2, true},  {1, 4, 2, 0, false}, {3, 12, 28, 0, false},
        {12, 3, 28, 0, true},  {4, 7, 2, 1, false},  {5, 11, 15, 1, false}, {10, 1, 8, 0, true}, {7, 12, 4, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.entry) + "->" + std::to_string(c.exit));
        const auto shape = game4_Cell::shapeOf(c.entry, c.exit);
        ASSERT_TRUE(shape.has_value());
        EXPECT_EQ(shape->frame, c.frame);
        EXPECT_EQ(shape->quarterTurns, c.turns);
        EXPECT_EQ(shape->reverse, c.reverse);
    }
    // Two points on one side, or a point outside 1 to 12, give an empty result instead of a shape.
    for (const auto& [entry, exit] : {std::pair{5, 5}, {0, 4}, {2, 13}, {-1, 8}}) {
        EXPECT_FALSE(game4_Cell::shapeOf(entry, exit).has_value()) << entry << "->" << exit;
    }
    // Every frame from 2 to 28 is reached, and only those.
    std::set<int> frames;
    for (int a = 1; a <= 12; ++a) {
        for (int b = 1; b <= 12; ++b) {
            // The guard keeps out pairs whose result is empty, since the next line dereferences it
            // unchecked.
            if (game4_Cell::sideOf(a) != game4_Cell::sideOf(b)) {
                frames.insert(game4_Cell::shapeOf(a, b)->frame);
            }
        }
    }
    EXPECT_EQ(frames.size(), 27u);
    EXPECT_EQ(*frames.begin(), 2);
    EXPECT_EQ(*frames.rbegin(), 28);
}

TEST(Game4Cell, FacingPointsAndGridSteps)
{
    // Indexed by point, 0 to 13. Numbering runs clockwise in both cells, so a shared border is
    // read in opposite directions: 1 at the top left meets 9 at the bottom left. Facing points add
    // up to 10 across a top or bottom border and to 16 across a left or right one; the two outside
    // values give 0.
    const int facing[] = {0, 9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4, 0};
    for (int p = 0; p <= 13; ++p) {
        EXPECT_EQ(game4_Cell::getSym(p), facing[p]) << p;
        if (p >= 1 && p <= 12) {
            EXPECT_EQ(game4_Cell::getSym(game4_Cell::getSym(p)), p);
        }
    }
    // The step depends on the side of the exit, not on the point: 7 and 8 both go one row down.
    // Rows grow downwards.
    const struct {
        int exit;
        std::pair<int, int> step;
    } steps[] = {{2, {0, -1}}, {5, {1, 0}}, {8, {0, 1}}, {11, {-1, 0}}, {7, {0, 1}}, {12, {-1, 0}}};
    for (const auto& s : steps) {
        game4_Cell cell;
        cell.vOutput = s.exit;
        EXPECT_EQ(cell.getNextPoint(), s.step) << s.exit;
    }
}

TEST(Game4Tuning, TheBuiltInTextGivesTheTuning)
{
    game4_GameMainHuit::Tuning tuning;
    // These defaults differ from the values in the text, so the checks after reading can't pass on
    // untouched fields.
    EXPECT_DOUBLE_EQ(tuning.Train_Speed_Init, 5);
    EXPECT_DOUBLE_EQ(tuning.Chutier_Duration_Easy, 15);
    EXPECT_EQ(tuning.Score_Per_Second, 1);
    game4_GameMainHuit::readConfigText(game4_GameMainHuit::CONFIG_TEXT, tuning);
    EXPECT_DOUBLE_EQ(tuning.Train_Speed_Init, 3.5);
    EXPECT_DOUBLE_EQ(tuning.Train_Speed_Inc, 0.05);
    EXPECT_DOUBLE_EQ(tuning.Chutier_Duration_Easy, 30);
    EXPECT_DOUBLE_EQ(tuning.Chutier_Percent_Hard, 0.2);
    EXPECT_DOUBLE_EQ(tuning.Chutier_Percent_Bonus, 0.25);
    EXPECT_DOUBLE_EQ(tuning.Bonus_RedFire_Length, 5);
    EXPECT_DOUBLE_EQ(tuning.Score_Base, 10);
    EXPECT_DOUBLE_EQ(tuning.Score_Time_Bonus, 10);
    EXPECT_EQ(tuning.Score_Per_Second, 0);
    EXPECT_EQ(tuning.Version_Num, "v2.06");

    // Twenty-one pieces: an empty one, the ten pairs in order with a comment between two of them, an empty one.
    const char* keys[] = {"Train_Speed_Init",     "Train_Speed_Inc",       "Chutier_Duration_Easy",
                          "Chutier_Percent_Hard", "Chutier_Percent_Bonus", "Bonus_RedFire_Length",
                          "Score_Base",           "Score_Time_Bonus",      "Score_Per_Second",
                          "Version_Num"};
    // Starting with one empty piece makes the leading '&' close it and the trailing '&' open
    // another, which is why both ends come out empty.
    std::vector<std::string> pieces{""};
    for (char c : game4_GameMainHuit::CONFIG_TEXT) {
        if (c == '&') {
            pieces.emplace_back();
        } else {
            pieces.back() += c;
        }
    }
    ASSERT_EQ(pieces.size(), 21u);
    EXPECT_EQ(pieces.front(), "");
    EXPECT_EQ(pieces.back(), "");
    for (std::size_t i = 1; i < 20; ++i) {
        const std::string& piece = pieces[i];
        // Odd pieces hold the pairs and even ones the comments, so piece 1 belongs to key 0 and
        // piece 19 to key 9.
        if (i % 2 == 1) {
            EXPECT_EQ(piece.substr(0, piece.find('=')), keys[i / 2]);
            EXPECT_EQ(std::count(piece.begin(), piece.end(), '='), 1) << piece;
        } else {
            const std::size_t slashes = piece.find("//");
            // Has to stop the test here: npos + 3 further down would wrap round to a small number.
            ASSERT_NE(slashes, std::string::npos) << piece;
            EXPECT_EQ(piece.find_first_not_of(" \t"), slashes) << piece;
            EXPECT_EQ(piece.find('='), std::string::npos) << piece;
            EXPECT_GT(piece.size(), slashes + 3) << "a short description";
        }
    }
}

TEST(Game4Tuning, PiecesAreMatchedExactlyAndAppliedInOrder)
{
    // Rows showing 5 and 1 kept the defaults. A repeated key takes its last value; a space before
    // the key, another letter case or a second '=' makes the piece count for nothing. Numbers skip
    // leading blanks and stop at the first foreign character. Whole-number fields cut towards zero
    // (-3.7 gives -3) and become 0 for text or for a value beyond 32 bits, such as 1e12.
    const struct {
        const char* text;
        double speed;
        std::int32_t perSecond;
    } cases[] = {
        {"&Train_Speed_Init=4&Train_Speed_Init=4.5&", 4.5, 1},
        {"& Train_Speed_Init=4&", 5, 1},
        {"&Train_Speed_Init=4=5&//a=b&", 5, 1},
        {"&Train_Speed_Init=  7.25xyz&Score_Per_Second=12.9&", 7.25, 12},
        {"&Score_Per_Second=-3.7&train_speed_init=2&", 5, -3},
        {"&Score_Per_Second=abc&", 5, 0},
        {"&Score_Per_Second=1e12&", 5, 0},
        {"", 5, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        game4_GameMainHuit::Tuning tuning;
        game4_GameMainHuit::readConfigText(c.text, tuning);
        EXPECT_DOUBLE_EQ(tuning.Train_Speed_Init, c.speed);
        EXPECT_EQ(tuning.Score_Per_Second, c.perSecond);
    }
    game4_GameMainHuit::Tuning tuning;
    // Unlike a whole-number field, a floating one turns into NaN when no number can be read.
    // Hexadecimal isn't understood: reading stops at the x and leaves 0.
    game4_GameMainHuit::readConfigText("&Score_Base=none&Score_Time_Bonus=0x10&", tuning);
    EXPECT_TRUE(std::isnan(tuning.Score_Base));
    EXPECT_DOUBLE_EQ(tuning.Score_Time_Bonus, 0);
}

TEST(Game4Chute, ChoicesMustJoinThreeDifferentPairsOfSides)
{
    using C = game4_GameMainHuit::Choice;
    // Only the unordered pair of sides counts. 2-8 and 1-9 both join top and bottom, and 8-2 is
    // the same pair backwards. In the fourth row the clash is between the first and last choices,
    // 2-5 and 6-3, so comparing neighbours alone would miss it.
    const struct {
        std::array<C, 3> choices;
        bool different;
    } cases[] = {
        {{C{2, 8}, C{2, 5}, C{5, 11}}, true},  {{C{2, 8}, C{1, 9}, C{5, 11}}, false},
        {{C{2, 8}, C{8, 2}, C{5, 11}}, false}, {{C{2, 5}, C{11, 8}, C{6, 3}}, false},
        {{C{1, 4}, C{7, 12}, C{3, 9}}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(game4_GameMainHuit::isAllDifferent(c.choices), c.different);
    }
}
