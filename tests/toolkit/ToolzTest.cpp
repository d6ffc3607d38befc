#include "toolkit/Toolz.hpp"

#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "tests/support/TestRuntime.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(Toolz, GeneratorReplaysItsSequenceFromASeed)
{
    Toolz::setSeed(0);
    EXPECT_DOUBLE_EQ(Toolz::random(), 49297.0 / 233280.0);
    EXPECT_DOUBLE_EQ(Toolz::random(), 165494.0 / 233280.0);
    EXPECT_DOUBLE_EQ(Toolz::random(), 127551.0 / 233280.0);
    EXPECT_DOUBLE_EQ(Toolz::random(), 172348.0 / 233280.0);

    // A negative seed gives a negative remainder; the result is its absolute value.
    Toolz::setSeed(-100);
    double expected = std::fabs(std::fmod(-100.0 * 9301.0 + 49297.0, 233280.0)) / 233280.0;
    EXPECT_DOUBLE_EQ(Toolz::random(), expected);
    EXPECT_LT(std::fmod(-100.0 * 9301.0 + 49297.0, 233280.0), 0.0);
}

TEST(Toolz, FreshSeedComesFromThePlatformRandomSource)
{
    pf::test::TestRuntime rt;
    rt.runtime().randomSource().setSource([] { return 0.25; });
    Toolz::setSeed(-1);
    Toolz::random();
    // 1000000 * 0.25 = 250000, then one step of the generator.
    EXPECT_DOUBLE_EQ(Toolz::vSeed, std::fmod(250000.0 * 9301.0 + 49297.0, 233280.0));
}

TEST(Toolz, ShuffleIsReplayableAndEmptiesItsInput)
{
    std::vector<int> base{1, 2, 3, 4, 5, 6, 7, 8};
    auto first = base;
    Toolz::setSeed(42);
    auto orderA = Toolz::shuffleTab(first);
    auto second = base;
    Toolz::setSeed(42);
    auto orderB = Toolz::shuffleTab(second);

    EXPECT_TRUE(first.empty());
    EXPECT_EQ(orderA, orderB);
    auto sorted = orderA;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, base);

    std::vector<int> empty;
    EXPECT_TRUE(Toolz::shuffleTab(empty).empty());
    std::vector<std::string> one{"only"};
    EXPECT_EQ(Toolz::shuffleTab(one), std::vector<std::string>{"only"});
    EXPECT_TRUE(one.empty());
}

TEST(Toolz, DiffAngle)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double from, to, expected;
    } cases[] = {
        {170, -170, 20},
        {-170, 170, -20},
        {0, 180, 180},
        {0, -180, -180},
        {0, 540, 180},
        {0, -540, -180},
        {0, 360, 0},
        {10, 200, -170},
        {0, 1e18, std::fmod(1e18, 360.0) > 180.0 ? std::fmod(1e18, 360.0) - 360.0 : std::fmod(1e18, 360.0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        EXPECT_DOUBLE_EQ(Toolz::diffAngle(c.from, c.to), c.expected);
    }
    EXPECT_TRUE(std::isnan(Toolz::diffAngle(0, inf)));
    EXPECT_TRUE(std::isnan(Toolz::diffAngle(-inf, 0)));
    EXPECT_TRUE(std::isnan(Toolz::diffAngle(0, std::nan(""))));
}

TEST(Toolz, Trim)
{
    struct Case {
        std::string text, expected;
    } cases[] = {
        {"", ""}, {"  a b \t\n", "a b"}, {" \x01\x1f ", ""}, {"\xc3\xa9 ", "\xc3\xa9"}, {"x", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Toolz::trim(c.text), c.expected);
    }
}

TEST(Toolz, LineIntersectLine)
{
    using P = pf::Point;
    struct Case {
        const char* name;
        P a, b, e, f;
        bool asSegments;
        std::optional<P> expected;
    } cases[] = {
        {"crossing", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true, P{5, 5}},
        {"parallel", {0, 0}, {10, 0}, {0, 1}, {10, 1}, true, std::nullopt},
        {"outside the segments", {0, 0}, {1, 1}, {0, 10}, {1, 9}, true, std::nullopt},
        {"infinite lines", {0, 0}, {1, 1}, {0, 10}, {1, 9}, false, P{5, 5}},
        {"endpoint exactly", {0, 0}, {10, 0}, {10, -5}, {10, 5}, true, P{10, 0}},
        {"just past the end", {0, 0}, {10, 0}, {10.001, -5}, {10.001, 5}, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = Toolz::lineIntersectLine(c.a, c.b, c.e, c.f, c.asSegments);
        ASSERT_EQ(p.has_value(), c.expected.has_value());
        if (p) {
            EXPECT_NEAR(p->x, c.expected->x, 1e-12);
            EXPECT_NEAR(p->y, c.expected->y, 1e-12);
        }
    }
}

TEST(Toolz, RoundPositionsRoundsHalfUpThroughTheSubtree)
{
    pf::test::TestRuntime rt;
    auto root = std::make_shared<pf::Sprite>();
    auto inner = std::make_shared<pf::Sprite>();
    auto leaf = std::make_shared<pf::Shape>();
    root->setX(-2.5);
    root->setY(2.5);
    inner->setX(1.49);
    inner->setY(-0.5);
    leaf->setX(-2.51);
    leaf->setY(7.5);
    inner->addChild(leaf);
    root->addChild(inner);
    rt.stage().addChild(root);
    rt.stage().setX(0.5);

    Toolz::roundPositions(rt.stage());

    EXPECT_EQ(rt.stage().x(), 0.5);
    EXPECT_EQ(root->x(), -2);
    EXPECT_EQ(root->y(), 3);
    EXPECT_EQ(inner->x(), 1);
    EXPECT_EQ(inner->y(), 0);
    EXPECT_EQ(leaf->x(), -3);
    EXPECT_EQ(leaf->y(), 8);
}

TEST(Toolz, IsValidEmail)
{
    struct Case {
        std::string text;
        bool expected;
    } cases[] = {
        {"a@b.fr", true},      {"write to jo.e_x-y@mail.example.com today", true},
        {"a@b.c", false},      {"a@b.c d", false},
        {"@b.fr", false},      {"a@.fr", false},
        {"a@b.frances", true}, {"a@b", false},
        {"a b@c.de", true},    {"", false},
        {"a@@b.fr", false},    {"A@B.FR", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Toolz::isValidEmail(c.text), c.expected);
    }
}

TEST(Toolz, RandomIntUsesThePlatformSourceAndIsNotRounded)
{
    pf::test::TestRuntime rt;
    rt.runtime().randomSource().setSource([] { return 0.5; });
    Toolz tools;
    EXPECT_DOUBLE_EQ(tools.randomInt(1, 4), 2.5);
}

} // namespace
