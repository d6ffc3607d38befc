/*
 * A pair of double coordinates, zero by default and compared exactly.
 */
#pragma once

namespace pf {

struct Point {
    double x = 0.0;
    double y = 0.0;

    friend bool operator==(const Point&, const Point&) = default;
};

} // namespace pf
