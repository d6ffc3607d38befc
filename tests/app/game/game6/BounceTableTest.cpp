#include "app/game/game6/BounceTable.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using game6::BounceTable;

namespace {

// Twelve flags from a text of 'x' (touching) and '.' (free), point 0 first.
std::vector<bool> touching(const std::string& text)
{
    std::vector<bool> out;
    for (char c : text) {
        out.push_back(c == 'x');
    }
    return out;
}

std::vector<pf::Point> circle(int n, double r)
{
    std::vector<pf::Point> points;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        points.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return points;
}

} // namespace

TEST(BounceTable, LongestFreeRun)
{
    using Run = std::optional<std::pair<int, int>>;
    const struct {
        const char* flags;
        Run run;
    } cases[] = {
        {"............", std::nullopt},          // no contact
        {"xxxxxxxxxxxx", std::nullopt},          // deep inside a wall
        {"...xxxxxx...", std::make_pair(9, 2)},  // the run wraps from 11 to 0
        {"x...xx...xxx", std::make_pair(1, 3)},  // equal runs: the first found
        {"...xxx...xxx", std::make_pair(6, 8)},  // the leading run does not beat an equal one
        {"..xxxxxx....", std::make_pair(8, 1)},  // the trailing run goes on through the leading one
        {"xx.xxxxxx...", std::make_pair(9, 11)}, // point 0 touches: the trailing run ends at N - 1
        {"....xx..xxxx", std::make_pair(0, 3)},  // the leading run is the longest
        {"xxxxx.xxxxxx", std::make_pair(5, 5)},  // a single free point
        {"x...........", std::make_pair(1, 11)}, // only point 0 touches
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BounceTable::seekPirateBounce(touching(c.flags)), c.run) << c.flags;
    }
}

TEST(BounceTable, EntriesPointFromTheCentroidToTheMiddleOfTheFreeRun)
{
    BounceTable table;
    table.build(circle(12, 36));
    ASSERT_EQ(table.nbPoints(), 12);
    EXPECT_NEAR(table.centroid().x, 0, 1e-9);
    EXPECT_NEAR(table.centroid().y, 0, 1e-9);

    // A single free point: along the line from the centroid through it, as deep as the outline reaches along it.
    for (int i = 0; i < 12; ++i) {
        const auto& e = table.entry(i, i);
        const double a = 2 * std::numbers::pi * i / 12;
        EXPECT_NEAR(e.c, std::cos(a), 1e-9) << i;
        EXPECT_NEAR(e.s, std::sin(a), 1e-9) << i;
        EXPECT_NEAR(std::hypot(e.x, e.y), 72, 1e-9) << i;
        EXPECT_NEAR(e.d, 72 * 72, 1e-6) << i;
    }
    // Free 11, 0, 1 (wrapping): the push points to 0 degrees; the touching points reach back to the far side.
    const auto& wrap = table.entry(11, 1);
    EXPECT_NEAR(wrap.c, 1, 1e-9);
    EXPECT_NEAR(wrap.s, 0, 1e-9);
    const double depth = 36 * std::cos(std::numbers::pi / 6) + 36;
    EXPECT_NEAR(wrap.x, depth, 1e-9);
    EXPECT_NEAR(wrap.d, depth * depth, 1e-6);
    // Free 2 to 4: toward 90 degrees (down on the screen).
    const auto& down = table.entry(2, 4);
    EXPECT_NEAR(down.c, 0, 1e-9);
    EXPECT_NEAR(down.s, 1, 1e-9);
    // Every point free but none outside the run: no depth.
    EXPECT_DOUBLE_EQ(table.getMaxDist({1, 0}, {36, 0}, 0, 11), 0);
}

TEST(BounceTable, FewerThanTwoPointsMakeNoTable)
{
    BounceTable table;
    table.build({{1, 2}});
    EXPECT_EQ(table.nbPoints(), 0);
    table.build(circle(4, 10));
    EXPECT_EQ(table.nbPoints(), 4);
    table.clear();
    EXPECT_EQ(table.nbPoints(), 0);
}
