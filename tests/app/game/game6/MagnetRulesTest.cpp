/*
 * Checks the magnet game's pure rules with tables of inputs and expected results, without a game,
 * clock or assets. The rules feed one another: finished levels give a rate and the rate a number
 * of pirates, while forces, speeds and spins pass through roundings and limits.
 */
#include "app/game/game6/MagnetRules.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using game6::MagnetRules;

TEST(MagnetRules, RateAndPiratesFollowTheLevelsFinished)
{
    const struct {
        int finished;
        double rate;
        int pirates;
    } cases[] = {{0, 0, 1}, {1, 0.2, 1}, {2, 0.4, 2}, {3, 0.6, 3}, {4, 0.8, 4}, {5, 1, 4}, {6, 1, 4}, {7, 1, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.finished);
        // The rate grows by 0.2 per finished level and stops at 1 after five.
        EXPECT_DOUBLE_EQ(MagnetRules::tensionRate(c.finished), c.rate);
        EXPECT_EQ(MagnetRules::wantedPirates(MagnetRules::tensionRate(c.finished)), c.pirates);
    }
}

TEST(MagnetRules, PirateScoreByFramesMoving)
{
    const struct {
        int frames;
        int score;
    } cases[] = {{0, 230}, {180, 230}, {200, 225}, {390, 175}, {391, 170}, {599, 115}, {600, 115}, {5000, 115}};
    for (const auto& c : cases) {
        // The values fit a straight fall from 230 at 180 frames to 115 at 600, rounded to the
        // nearest 5. Frame 390 is halfway, 172.5, which gives 175; one frame later it is about
        // 172.2 and gives 170.
        EXPECT_EQ(MagnetRules::pirateScore(c.frames), c.score) << c.frames;
    }
}

TEST(MagnetRules, DiskPushWeakensTowardItsReach)
{
    const struct {
        double distance;
        double push;
    } cases[] = {{0, 0}, {50, 1.835}, {100, 1.625}, {150, 1.320}, {190, 0.814}, {200, 0}, {350, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        // Along a diagonal, so that the direction is checked too.
        const double d = c.distance / std::numbers::sqrt2;
        const pf::Point f = MagnetRules::diskForce({d, -d});
        EXPECT_NEAR(std::hypot(f.x, f.y), c.push, 1e-3);
        EXPECT_NEAR(f.x, -f.y, 1e-12);
        EXPECT_GE(f.x, 0);
    }
}

TEST(MagnetRules, SpeedRoundingAndLimits)
{
    EXPECT_DOUBLE_EQ(MagnetRules::roundSpeed(1.234), 1.23);
    EXPECT_DOUBLE_EQ(MagnetRules::roundSpeed(0.125), 0.13);
    // Halves go up, not away from zero: 12.5 hundredths become 13, but -12.5 become -12.
    EXPECT_DOUBLE_EQ(MagnetRules::roundSpeed(-0.125), -0.12);
    EXPECT_DOUBLE_EQ(MagnetRules::roundSpeed(-1.236), -1.24);

    const struct {
        pf::Point in;
        pf::Point out;
    } speeds[] = {{{0.1, 0.1}, {0, 0}}, {{0.12, 0.16}, {0.12, 0.16}}, {{0.11, 0.16}, {0, 0}},
                  {{6, 8}, {6, 8}},     {{12, 16}, {6, 8}},           {{-30, 0}, {-10, 0}}};
    // The length decides, not the single parts: (0.12, 0.16) is exactly 0.2 long and kept, (0.11,
    // 0.16) is shorter and becomes 0. (12, 16) is 20 long and is scaled to 10 with its direction
    // kept.
    for (const auto& c : speeds) {
        const pf::Point v = MagnetRules::limitRunSpeed(c.in);
        EXPECT_NEAR(v.x, c.out.x, 1e-12);
        EXPECT_NEAR(v.y, c.out.y, 1e-12);
    }

    const struct {
        double in;
        double out;
    } spins[] = {{0.99, 0}, {-0.5, 0}, {1, 1}, {-4, -4}, {10, 10}, {12.5, 10}, {-40, -10}};
    for (const auto& c : spins) {
        // Below 1 a spin stops; above 10 it is cut, with the sign kept.
        EXPECT_DOUBLE_EQ(MagnetRules::limitSpin(c.in), c.out) << c.in;
    }
}

TEST(MagnetRules, AnglesWrapByOneTurn)
{
    const struct {
        double in;
        double out;
    } degrees[] = {{0, 0}, {179, 179}, {181, -179}, {-181, 179}, {540, 180}, {-725, -5}, {370, 10}};
    for (const auto& c : degrees) {
        // Both 540 and -725 need more than a simple sign change: -725 plus two turns is -5.
        // Exactly 180 stays positive.
        EXPECT_NEAR(MagnetRules::wrapDegrees(c.in), c.out, 1e-9) << c.in;
    }
    EXPECT_NEAR(MagnetRules::wrapRadians(1.5 * std::numbers::pi), -0.5 * std::numbers::pi, 1e-12);
    EXPECT_NEAR(MagnetRules::wrapRadians(-1.5 * std::numbers::pi), 0.5 * std::numbers::pi, 1e-12);
    EXPECT_NEAR(MagnetRules::wrapRadians(0.25), 0.25, 1e-12);
}
