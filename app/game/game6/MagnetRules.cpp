/*
 * Stateless arithmetic behind the magnets game, so each result depends on its arguments alone. The
 * count of finished levels becomes a rate from 0 to 1, and that rate becomes a number of pirates.
 * The other functions shape pushes, speeds, spins, angles and points.
 */
#include "app/game/game6/MagnetRules.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game6 {

double MagnetRules::tensionRate(int levelsFinished)
{
    // The division by 5 runs in double: 3 finished levels give 0.6, for which wantedPirates
    // returns 1 + floor(2.4) = 3.
    return std::min(static_cast<double>(std::max(levelsFinished, 0)) / (NB_PROG_LVL - 1), 1.0);
}

int MagnetRules::wantedPirates(double rate)
{
    const int span = NB_PIRATES_MAX - NB_PIRATES_MIN;
    const double steps = std::floor(std::clamp(rate, 0.0, 1.0) * (span + 1));
    // Rate 1 gives 4 steps, one past the span of 3; the cap keeps the result at NB_PIRATES_MAX.
    return NB_PIRATES_MIN + std::min(static_cast<int>(steps), span);
}

pf::Point MagnetRules::diskForce(pf::Point offset)
{
    const double distance = std::hypot(offset.x, offset.y);
    // Written as a negation so that NaN also yields no push, and zero never reaches the division
    // below.
    if (!(distance > 0) || distance >= DISK_FORCE_RADIUS) {
        return {};
    }
    const double length = DISK_FORCE * std::pow(1 - distance / DISK_FORCE_RADIUS, 0.3);
    return {offset.x / distance * length, offset.y / distance * length};
}

double MagnetRules::roundSpeed(double v)
{
    return std::floor(v * 100 + 0.5) / 100;
}

pf::Point MagnetRules::limitRunSpeed(pf::Point v)
{
    const double speed = std::hypot(v.x, v.y);
    if (speed < PIRATE_MIN_SPEED) {
        return {};
    }
    if (speed > PIRATE_MAX_SPEED) {
        // Both components share one factor, so the direction is kept.
        return {v.x / speed * PIRATE_MAX_SPEED, v.y / speed * PIRATE_MAX_SPEED};
    }
    return v;
}

double MagnetRules::limitSpin(double va)
{
    if (std::abs(va) < PIRATE_ROT_MIN) {
        return 0;
    }
    return std::clamp(va, -PIRATE_ROT_MAX, PIRATE_ROT_MAX);
}

int MagnetRules::pirateScore(int framesMoving)
{
    if (framesMoving <= MIN_TIME_MAX_SCORE) {
        return PIRATE_SCORE_MAX;
    }
    if (framesMoving >= MAX_TIME_MIN_SCORE) {
        return PIRATE_SCORE_MIN;
    }
    const double linear = PIRATE_SCORE_MAX - static_cast<double>(PIRATE_SCORE_MAX - PIRATE_SCORE_MIN) *
                                                 (framesMoving - MIN_TIME_MAX_SCORE) /
                                                 (MAX_TIME_MIN_SCORE - MIN_TIME_MAX_SCORE);
    // Rounds to a multiple of 5: 390 frames give 172.5, hence 175.
    return static_cast<int>(std::floor(linear / 5 + 0.5)) * 5;
}

double MagnetRules::wrapDegrees(double degrees)
{
    // fmod leaves less than one full turn, so a single correction is enough: 270 becomes -90.
    double e = std::fmod(degrees, 360.0);
    if (e > 180) {
        e -= 360;
    } else if (e < -180) {
        e += 360;
    }
    return e;
}

double MagnetRules::wrapRadians(double radians)
{
    constexpr double Turn = 2 * std::numbers::pi;
    double e = std::fmod(radians, Turn);
    if (e > std::numbers::pi) {
        e -= Turn;
    } else if (e < -std::numbers::pi) {
        e += Turn;
    }
    return e;
}

} // namespace game6
