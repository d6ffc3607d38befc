#pragma once

#include "platform/display/Point.hpp"
#include "platform/display/Rectangle.hpp"

namespace pf {

// A 2D affine transform: x' = a·x + c·y + tx, y' = b·x + d·y + ty. Angles in radians.
struct Matrix {
    double a = 1.0;
    double b = 0.0;
    double c = 0.0;
    double d = 1.0;
    double tx = 0.0;
    double ty = 0.0;

    static Matrix identity() { return {}; }
    static Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Matrix rotation(double radians);

    Point transformPoint(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Point deltaTransformPoint(Point p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
    // The bounding box of the transformed rectangle.
    Rectangle transformRect(const Rectangle& r) const;
    // This transform followed by `then`.
    Matrix concat(const Matrix& then) const;
    // The inverse; a singular matrix gives one that maps everything to the origin's pre-image of tx, ty (zeroes).
    Matrix inverted() const;
    double determinant() const { return a * d - b * c; }
    bool isInvertible() const;
    // Appends a translation, scale or rotation (applied after this transform).
    void translate(double x, double y);
    void scale(double sx, double sy);
    void rotate(double radians);

    friend bool operator==(const Matrix&, const Matrix&) = default;
};

} // namespace pf
