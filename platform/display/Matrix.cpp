/*
 * Builds, combines and inverts 2D affine transforms. Combining is ordered: the receiver acts first
 * and the argument second, and the appending methods for scale and rotation rely on that.
 */
#include "platform/display/Matrix.hpp"

#include <algorithm>
#include <cmath>

namespace pf {

// A quarter turn takes (1,0) to (0,1), up to rounding.
Matrix Matrix::rotation(double radians)
{
    const double cs = std::cos(radians);
    const double sn = std::sin(radians);
    return {cs, sn, -sn, cs, 0, 0};
}

// All four corners are needed because rotation or a negative scale can make any of them the
// extreme. Scaling x by -1 turns the span 0..10 into -10..0, still with width 10.
Rectangle Matrix::transformRect(const Rectangle& r) const
{
    const Point corners[4] = {transformPoint({r.left(), r.top()}), transformPoint({r.right(), r.top()}),
                              transformPoint({r.left(), r.bottom()}), transformPoint({r.right(), r.bottom()})};
    double minX = corners[0].x;
    double maxX = corners[0].x;
    double minY = corners[0].y;
    double maxY = corners[0].y;
    for (const Point& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// Scaling by 2 and then translating by (10,0) takes (1,1) to (12,2); the other order gives (22,2).
Matrix Matrix::concat(const Matrix& m) const
{
    return {a * m.a + b * m.c, a * m.b + b * m.d,          c * m.a + d * m.c,
            c * m.b + d * m.d, tx * m.a + ty * m.c + m.tx, tx * m.b + ty * m.d + m.ty};
}

bool Matrix::isInvertible() const
{
    const double det = determinant();
    return std::isfinite(det) && det != 0.0;
}

Matrix Matrix::inverted() const
{
    const double det = determinant();
    // Dividing by such a determinant would spread infinities or NaN.
    if (!std::isfinite(det) || det == 0.0) {
        return {0, 0, 0, 0, -tx, -ty};
    }
    const double ia = d / det;
    const double ib = -b / det;
    const double ic = -c / det;
    const double id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

void Matrix::translate(double x, double y)
{
    tx += x;
    ty += y;
}

// The existing translation is scaled too, as it is applied earlier.
void Matrix::scale(double sx, double sy)
{
    *this = concat(scaling(sx, sy));
}

void Matrix::rotate(double radians)
{
    *this = concat(rotation(radians));
}

} // namespace pf
