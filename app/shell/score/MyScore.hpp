#pragma once

// The points of a finished play; -1 until set.
class MyScore {
public:
    explicit MyScore(double points = -1)
        : _score(points)
    {
    }
    virtual ~MyScore() = default;

    double score() const { return _score; }

protected:
    double _score;
};
