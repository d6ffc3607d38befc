#pragma once

#include "platform/display/Point.hpp"

namespace pf {

// An axis-aligned rectangle; width or height of 0 or less is empty.
struct Rectangle {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool isEmpty() const { return !(width > 0.0) || !(height > 0.0); }
    bool contains(double px, double py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    bool contains(Point p) const { return contains(p.x, p.y); }
    // Whether every point of other lies within this one (edges included).
    bool contains(const Rectangle& other) const
    {
        return x <= other.x && y <= other.y && other.right() <= right() && other.bottom() <= bottom();
    }
    bool intersects(const Rectangle& other) const;
    Rectangle intersection(const Rectangle& other) const;
    // The smallest rectangle holding both; an empty one adds nothing.
    Rectangle united(const Rectangle& other) const;

    friend bool operator==(const Rectangle&, const Rectangle&) = default;
};

} // namespace pf
