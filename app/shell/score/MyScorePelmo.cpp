/*
 * Grades a play's points into stars by testing the thresholds from the highest down, so the first
 * one reached decides.
 */
#include "app/shell/score/MyScorePelmo.hpp"

#include <algorithm>

MyScorePelmo::MyScorePelmo(double points, double step1, double step2, double step3, int maxStar, int forceNbStars)
    : MyScore(points)
    , _step1(step1)
    , _step2(step2)
    , _step3(step3)
    , _maxStar(maxStar)
    , forceNbStars(forceNbStars)
{
}

int MyScorePelmo::getScoreStars() const
{
    // A forced 0 counts as set, and the forced number is returned without the _maxStar cap.
    if (forceNbStars > -1) {
        return forceNbStars;
    }
    if (_score >= _step3) {
        return std::min(3, _maxStar);
    }
    if (_score >= _step2) {
        return std::min(2, _maxStar);
    }
    if (_score >= _step1) {
        return std::min(1, _maxStar);
    }
    return 0;
}
