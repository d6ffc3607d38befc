#pragma once

#include "platform/display/Matrix.hpp"
#include "platform/display/Rectangle.hpp"
#include "platform/display/RenderQuality.hpp"

#include <optional>

namespace pf {

class DisplayObject;
struct GraphicsPath;
struct LineStyle;

// How far a stroke's pen reaches from its path, in half line widths: one, up to the miter limit at miter joins and
// √2 at square-cap corners.
double penReach(const LineStyle& line);

// How far on the device a miter tip may reach from its point, when the transform scales one way more than another
// (0 otherwise, or without miter joins). Cairo tests the miter limit against a join's angle on the device, where a
// join sharper in the path's own space may pass and keep its longer tip: at most √2 × the limit × half the width ×
// the largest scale from its point.
double skewedMiterReach(const LineStyle& line, const Matrix& toDevice);

// What one path of a shape covers on the device: the hull of its points, grown by how far its pen reaches (half
// the width, further at miter tips and square-cap corners) and by the pixels antialiasing touches. None without
// commands.
std::optional<Rectangle> pathArea(const GraphicsPath& path, const Matrix& toDevice);

// What the object's own content covers in device space: its bounds, the reach of strokes past them (miter tips,
// square-cap corners) and the pixels antialiasing and pixel snapping may touch. None without content.
std::optional<Rectangle> contentArea(const DisplayObject& object, const Matrix& toDevice);

// The area grown by the reach of the object's filters, as they draw at that quality.
std::optional<Rectangle> withFilters(const DisplayObject& object, std::optional<Rectangle> area, RenderQuality quality);

} // namespace pf
