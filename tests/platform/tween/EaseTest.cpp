/*
 * Compares easeProgress() with known properties of each curve instead of sampling whole curves.
 * One table pairs the curves with their value at half time; the first and last test walk over it,
 * while the mirror test computes enum values from a family number and borrows the table for names.
 */
#include "platform/tween/Ease.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace pf {
namespace {

struct Curve {
    const char* name;
    Ease ease;
    double middle;
};

// Rows must keep the order of the enum, because the mirror test uses the same number for both. The
// middle values follow from the formulas: QuintOut is 1 - 0.5^5 = 0.96875, and ExpoIn is 2^-5 =
// 0.03125.
constexpr Curve Curves[] = {
    {"Linear", Ease::Linear, 0.5},
    {"QuadIn", Ease::QuadIn, 0.25},
    {"QuadOut", Ease::QuadOut, 0.75},
    {"QuadInOut", Ease::QuadInOut, 0.5},
    {"CubicIn", Ease::CubicIn, 0.125},
    {"CubicOut", Ease::CubicOut, 0.875},
    {"CubicInOut", Ease::CubicInOut, 0.5},
    {"QuartIn", Ease::QuartIn, 0.0625},
    {"QuartOut", Ease::QuartOut, 0.9375},
    {"QuartInOut", Ease::QuartInOut, 0.5},
    {"QuintIn", Ease::QuintIn, 0.03125},
    {"QuintOut", Ease::QuintOut, 0.96875},
    {"QuintInOut", Ease::QuintInOut, 0.5},
    {"SineIn", Ease::SineIn, 0.29289321881345248},
    {"SineOut", Ease::SineOut, 0.70710678118654752},
    {"SineInOut", Ease::SineInOut, 0.5},
    {"ExpoIn", Ease::ExpoIn, 0.03125},
    {"ExpoOut", Ease::ExpoOut, 0.96875},
    {"ExpoInOut", Ease::ExpoInOut, 0.5},
    {"CircIn", Ease::CircIn, 0.13397459621556135},
    {"CircOut", Ease::CircOut, 0.86602540378443865},
    {"CircInOut", Ease::CircInOut, 0.5},
    {"BackIn", Ease::BackIn, -0.0876975},
    {"BackOut", Ease::BackOut, 1.0876975},
    {"BackInOut", Ease::BackInOut, 0.5},
    {"ElasticIn", Ease::ElasticIn, -0.015625},
    {"ElasticOut", Ease::ElasticOut, 1.015625},
    {"ElasticInOut", Ease::ElasticInOut, 0.5},
    {"BounceIn", Ease::BounceIn, 0.234375},
    {"BounceOut", Ease::BounceOut, 0.765625},
    {"BounceInOut", Ease::BounceInOut, 0.5},
};

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndPassesItsMiddleValue)
{
    for (const Curve& c : Curves) {
        SCOPED_TRACE(c.name);
        // Both ends are compared exactly, without a tolerance. Progress outside 0 to 1 is clamped,
        // and NaN counts as 0.
        EXPECT_EQ(easeProgress(c.ease, 0.0), 0.0);
        EXPECT_EQ(easeProgress(c.ease, 1.0), 1.0);
        EXPECT_NEAR(easeProgress(c.ease, 0.5), c.middle, 1e-12);
        EXPECT_EQ(easeProgress(c.ease, -0.5), 0.0);
        EXPECT_EQ(easeProgress(c.ease, 1.5), 1.0);
        EXPECT_EQ(easeProgress(c.ease, std::numeric_limits<double>::quiet_NaN()), 0.0);
    }
}

TEST(Ease, InMirrorsOutAndInOutIsSymmetric)
{
    // Families in enum order: In, Out, InOut follow each other after Linear.
    for (int family = 0; family < 10; ++family) {
        const auto in = static_cast<Ease>(1 + 3 * family);
        const auto out = static_cast<Ease>(2 + 3 * family);
        const auto inOut = static_cast<Ease>(3 + 3 * family);
        SCOPED_TRACE(Curves[1 + 3 * family].name);
        for (double t : {0.05, 0.2, 0.37, 0.5, 0.61, 0.9}) {
            // For example QuadIn at 0.2 is 0.04 and QuadOut at 0.8 is 0.96, which add up to 1.
            EXPECT_NEAR(easeProgress(in, t), 1.0 - easeProgress(out, 1.0 - t), 1e-12) << t;
            EXPECT_NEAR(easeProgress(inOut, t), 1.0 - easeProgress(inOut, 1.0 - t), 1e-12) << t;
        }
    }
}

TEST(Ease, CurvesAreContinuousNearTheirEnds)
{
    for (const Curve& c : Curves) {
        SCOPED_TRACE(c.name);
        // Guards against a jump beside the exact end values. The tolerance must be this wide
        // because the usual ExpoIn starts near 2^-10, about 0.00098.
        EXPECT_NEAR(easeProgress(c.ease, 1e-7), 0.0, 1e-3);
        EXPECT_NEAR(easeProgress(c.ease, 1.0 - 1e-7), 1.0, 1e-3);
    }
}

} // namespace
} // namespace pf
