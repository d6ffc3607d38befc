#pragma once

#include "platform/display/Point.hpp"

namespace game6 {

// The numbers of the magnets game that depend on nothing but their inputs: the difficulty rate, the pirates of a
// level, the disk's push, the speed limits and the pirate score. Velocities are design units per frame, spins
// degrees per frame, distances design units.
class MagnetRules {
public:
    MagnetRules() = delete;

    static constexpr int NB_PROG_LVL = 6;
    static constexpr int NB_PIRATES_MIN = 1;
    static constexpr int NB_PIRATES_MAX = 4;
    static constexpr double DISK_FORCE = 2;
    static constexpr double DISK_FORCE_RADIUS = 200;
    static constexpr double PIRATE_MIN_SPEED = 0.2;
    static constexpr double PIRATE_MAX_SPEED = 10;
    static constexpr double PIRATE_ROT_MIN = 1;
    static constexpr double PIRATE_ROT_MAX = 10;
    static constexpr int PIRATE_SCORE_MAX = 230;
    static constexpr int PIRATE_SCORE_MIN = 115;
    static constexpr int MIN_TIME_MAX_SCORE = 180;
    static constexpr int MAX_TIME_MIN_SCORE = 600;

    // min(levels finished / (NB_PROG_LVL - 1), 1).
    static double tensionRate(int levelsFinished);
    // The pirates wanted at a rate: 1 + min(floor(4 * rate), 3).
    static int wantedPirates(double rate);
    // The push of an active disk on a point at offset (from the disk's centre): along the offset, of length
    // 2 * (1 - distance / 200)^0.3 inside the reach; zero at the centre and from the reach on.
    static pf::Point diskForce(pf::Point offset);
    // A velocity component rounded to the nearest 0.01, halves toward positive infinity.
    static double roundSpeed(double v);
    // A running pirate's speed limits: below 0.2 it stops, above 10 it is scaled down to 10.
    static pf::Point limitRunSpeed(pf::Point v);
    // A spin below 1 in size stops, else it is clamped to [-10, 10].
    static double limitSpin(double va);
    // The points of a captured pirate by the frames it spent moving.
    static int pirateScore(int framesMoving);
    // An angle in degrees taken modulo 360 with the sign of the dividend, then into [-180, 180] by one turn.
    static double wrapDegrees(double degrees);
    // An angle in radians taken modulo 2 pi with the sign of the dividend, then into [-pi, pi] by one turn.
    static double wrapRadians(double radians);
};

} // namespace game6
