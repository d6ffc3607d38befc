#pragma once

#include "app/shell/score/MyScore.hpp"

// A play's points graded by three thresholds into 0 to 3 stars, capped by a star maximum.
class MyScorePelmo : public MyScore {
public:
    MyScorePelmo(double points, double step1, double step2, double step3, int maxStar = 3, int forceNbStars = -1);

    double step1() const { return _step1; }
    double step2() const { return _step2; }
    double step3() const { return _step3; }
    // The forced number when set, else the highest threshold reached, capped.
    int getScoreStars() const;

private:
    double _step1;
    double _step2;
    double _step3;
    int _maxStar;
    int forceNbStars;
};
