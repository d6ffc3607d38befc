/*
 * Computes overlap and union on rectangle edges, then turns the result back into origin and size;
 * the overlap test reuses the intersection.
 */
#include "platform/display/Rectangle.hpp"

#include <algorithm>

namespace pf {

bool Rectangle::intersects(const Rectangle& other) const
{
    return !intersection(other).isEmpty();
}

Rectangle Rectangle::intersection(const Rectangle& other) const
{
    const double l = std::max(left(), other.left());
    const double t = std::max(top(), other.top());
    const double r = std::min(right(), other.right());
    const double b = std::min(bottom(), other.bottom());
    // Rectangles that merely touch do not overlap: x ranges 0..10 and 10..20 give l = 10 and r =
    // 10, so the result is empty.
    if (r <= l || b <= t) {
        return {};
    }
    return {l, t, r - l, b - t};
}

Rectangle Rectangle::united(const Rectangle& other) const
{
    // Without these checks, the origin of an empty rectangle would stretch the union.
    if (other.isEmpty()) {
        return *this;
    }
    if (isEmpty()) {
        return other;
    }
    const double l = std::min(left(), other.left());
    const double t = std::min(top(), other.top());
    return {l, t, std::max(right(), other.right()) - l, std::max(bottom(), other.bottom()) - t};
}

} // namespace pf
