/*
 * Maps linear progress to eased progress for a chosen curve. The public function settles the ends
 * itself and passes only values strictly between 0 and 1 to the formulas. Many in-out curves join
 * two half-size copies of a shape at the midpoint, and the polynomial and bounce families share
 * helpers.
 */
#include "platform/tween/Ease.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pf {
namespace {

// With this value BackIn dips to about -0.1, near t = 0.42, before rising to 1.
constexpr double BackOvershoot = 1.70158;

double power(double t, int n)
{
    double r = 1.0;
    for (int i = 0; i < n; ++i) {
        r *= t;
    }
    return r;
}

double polyIn(double t, int n)
{
    return power(t, n);
}
double polyOut(double t, int n)
{
    return 1.0 - power(1.0 - t, n);
}
double polyInOut(double t, int n)
{
    return t < 0.5 ? power(2.0, n - 1) * power(t, n) : 1.0 - power(2.0 - 2.0 * t, n) / 2.0;
}

// Four parabolas that meet at height 1. Since n equals d squared, the first reaches 1 at t = 1/d;
// the others are centred on their low points, 0.75, 0.9375 and 0.984375, so changing one constant
// alone breaks the joins.
double bounceOut(double t)
{
    constexpr double n = 7.5625;
    constexpr double d = 2.75;
    if (t < 1.0 / d) {
        return n * t * t;
    }
    if (t < 2.0 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

double curve(Ease ease, double t)
{
    using std::numbers::pi;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::QuadIn:
        return polyIn(t, 2);
    case Ease::QuadOut:
        return polyOut(t, 2);
    case Ease::QuadInOut:
        return polyInOut(t, 2);
    case Ease::CubicIn:
        return polyIn(t, 3);
    case Ease::CubicOut:
        return polyOut(t, 3);
    case Ease::CubicInOut:
        return polyInOut(t, 3);
    case Ease::QuartIn:
        return polyIn(t, 4);
    case Ease::QuartOut:
        return polyOut(t, 4);
    case Ease::QuartInOut:
        return polyInOut(t, 4);
    case Ease::QuintIn:
        return polyIn(t, 5);
    case Ease::QuintOut:
        return polyOut(t, 5);
    case Ease::QuintInOut:
        return polyInOut(t, 5);
    case Ease::SineIn:
        return 1.0 - std::cos(t * pi / 2.0);
    case Ease::SineOut:
        return std::sin(t * pi / 2.0);
    case Ease::SineInOut:
        return (1.0 - std::cos(pi * t)) / 2.0;
    case Ease::ExpoIn:
        return std::exp2(10.0 * t - 10.0);
    case Ease::ExpoOut:
        return 1.0 - std::exp2(-10.0 * t);
    case Ease::ExpoInOut:
        return t < 0.5 ? std::exp2(20.0 * t - 10.0) / 2.0 : (2.0 - std::exp2(10.0 - 20.0 * t)) / 2.0;
    case Ease::CircIn:
        return 1.0 - std::sqrt(1.0 - t * t);
    case Ease::CircOut:
        return std::sqrt(1.0 - (t - 1.0) * (t - 1.0));
    case Ease::CircInOut:
        return t < 0.5 ? (1.0 - std::sqrt(1.0 - 4.0 * t * t)) / 2.0
                       : (std::sqrt(1.0 - (2.0 - 2.0 * t) * (2.0 - 2.0 * t)) + 1.0) / 2.0;
    case Ease::BackIn:
        return t * t * ((BackOvershoot + 1.0) * t - BackOvershoot);
    case Ease::BackOut: {
        const double u = t - 1.0;
        return 1.0 + u * u * ((BackOvershoot + 1.0) * u + BackOvershoot);
    }
    case Ease::BackInOut: {
        const double s = BackOvershoot * 1.525;
        const double u = 2.0 * t;
        if (u < 1.0) {
            return u * u * ((s + 1.0) * u - s) / 2.0;
        }
        const double v = u - 2.0;
        return (v * v * ((s + 1.0) * v + s) + 2.0) / 2.0;
    }
    // The phase offsets put the sine at -1 where the curve must land: ElasticIn reaches 1 at t =
    // 1, ElasticOut starts from 0, and both halves of ElasticInOut give 0.5 in the middle.
    case Ease::ElasticIn:
        return -std::exp2(10.0 * t - 10.0) * std::sin((10.0 * t - 10.75) * 2.0 * pi / 3.0);
    case Ease::ElasticOut:
        return std::exp2(-10.0 * t) * std::sin((10.0 * t - 0.75) * 2.0 * pi / 3.0) + 1.0;
    case Ease::ElasticInOut: {
        const double c = 2.0 * pi / 4.5;
        return t < 0.5 ? -(std::exp2(20.0 * t - 10.0) * std::sin((20.0 * t - 11.125) * c)) / 2.0
                       : std::exp2(10.0 - 20.0 * t) * std::sin((20.0 * t - 11.125) * c) / 2.0 + 1.0;
    }
    case Ease::BounceIn:
        // The in form is the out form turned half round, with both time and value reversed.
        return 1.0 - bounceOut(1.0 - t);
    case Ease::BounceOut:
        return bounceOut(t);
    case Ease::BounceInOut:
        return t < 0.5 ? (1.0 - bounceOut(1.0 - 2.0 * t)) / 2.0 : (1.0 + bounceOut(2.0 * t - 1.0)) / 2.0;
    }
    // Reached only by a value outside the listed cases, which then behaves as linear.
    return t;
}

} // namespace

// Results between the ends may leave 0 to 1, as the back and elastic curves do, so callers must
// not rely on that range.
double easeProgress(Ease ease, double t)
{
    // Written as a negation so that NaN also gives 0. The fixed ends matter because some formulas
    // miss them: ExpoIn would give 2^-10 at t = 0.
    if (!(t > 0.0)) {
        return 0.0;
    }
    if (t >= 1.0) {
        return 1.0;
    }
    return curve(ease, t);
}

} // namespace pf
