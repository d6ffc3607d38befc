#pragma once

#include "platform/display/Point.hpp"
#include "platform/display/Rectangle.hpp"

namespace pf {

// A content area scaled uniformly to fit a target area and centred in it, the spare room split evenly on the two
// sides (bands). Maps points both ways. Sizes below 1 count as 1.
class Letterbox {
public:
    Letterbox(double contentWidth, double contentHeight, double targetWidth, double targetHeight);

    double scale() const { return m_scale; }
    // Where the content lands in the target.
    Rectangle contentRect() const;
    Point toTarget(Point content) const;
    Point toContent(Point target) const;

private:
    double m_contentWidth;
    double m_contentHeight;
    double m_scale;
    Point m_offset;
};

} // namespace pf
