#include "platform/render/DrawnArea.hpp"

#include "platform/display/DisplayObject.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/render/FilterRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace pf {
namespace {

// Device pixels around drawn content that antialiasing and pixel snapping may touch.
constexpr double AntialiasMargin = 2.0;

Rectangle grown(const Rectangle& r, double by)
{
    return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

// The smallest and the largest factor the matrix scales a length by.
std::pair<double, double> scaleRange(const Matrix& m)
{
    const double sum = m.a * m.a + m.b * m.b + m.c * m.c + m.d * m.d;
    const double det = m.a * m.d - m.b * m.c;
    const double spread = std::sqrt(std::max(sum * sum - 4 * det * det, 0.0));
    return {std::sqrt(std::max((sum - spread) / 2, 0.0)), std::sqrt((sum + spread) / 2)};
}

// The points a command holds: its end point and its control points.
int pointsOf(const PathCommand& command)
{
    switch (command.kind) {
    case PathCommand::Kind::CurveTo:
        return 2;
    case PathCommand::Kind::CubicTo:
        return 3;
    case PathCommand::Kind::MoveTo:
    case PathCommand::Kind::LineTo:
        break;
    }
    return 1;
}

// How far what the shape draws may reach past its bounds, which hold half the line width around the points its
// curves are measured at: miter tips and square-cap corners reach further, and a curve bulges past its pieces.
double reachPastBounds(const Graphics* graphics)
{
    if (graphics == nullptr) {
        return 0.0;
    }
    double pad = 0.0;
    for (const GraphicsPath& path : graphics->paths()) {
        if (!path.line.hasStroke()) {
            continue;
        }
        pad = std::max(pad, path.line.thickness / 2 * (penReach(path.line) - 1));
    }
    return pad + graphics->curveSlack();
}

// The most a miter tip of the shape's strokes reaches past its bounds on the device under a skewing transform.
double skewedMiterReach(const Graphics* graphics, const Matrix& toDevice)
{
    double reach = 0.0;
    if (graphics != nullptr) {
        for (const GraphicsPath& path : graphics->paths()) {
            reach = std::max(reach, skewedMiterReach(path.line, toDevice));
        }
    }
    return reach;
}

} // namespace

double skewedMiterReach(const LineStyle& line, const Matrix& toDevice)
{
    if (!line.hasStroke() || line.joints != JointStyle::Miter || !std::isfinite(line.miterLimit)) {
        return 0.0;
    }
    const auto [smallest, largest] = scaleRange(toDevice);
    if (!(largest - smallest > 1e-9 * largest)) {
        return 0.0;
    }
    return std::numbers::sqrt2 * std::max(line.miterLimit, 1.0) * line.thickness / 2 * largest;
}

std::optional<Rectangle> pathArea(const GraphicsPath& path, const Matrix& toDevice)
{
    if (path.commands.empty()) {
        return std::nullopt;
    }
    double left = std::numeric_limits<double>::infinity();
    double top = left;
    double right = -left;
    double bottom = -left;
    for (const PathCommand& command : path.commands) {
        for (int i = 0; i < pointsOf(command); ++i) {
            const Point p = toDevice.transformPoint(command.points[i]);
            left = std::min(left, p.x);
            top = std::min(top, p.y);
            right = std::max(right, p.x);
            bottom = std::max(bottom, p.y);
        }
    }
    double pen = 0.0;
    if (path.line.hasStroke()) {
        pen = std::max(path.line.thickness / 2 * penReach(path.line) * scaleRange(toDevice).second,
                       skewedMiterReach(path.line, toDevice));
    }
    return grown({left, top, right - left, bottom - top}, pen + AntialiasMargin);
}

double penReach(const LineStyle& line)
{
    double reach = 1.0;
    if (line.joints == JointStyle::Miter && std::isfinite(line.miterLimit)) {
        reach = std::max(reach, line.miterLimit);
    }
    if (line.caps == CapsStyle::Square) {
        reach = std::max(reach, std::numbers::sqrt2);
    }
    return reach;
}

std::optional<Rectangle> contentArea(const DisplayObject& object, const Matrix& toDevice)
{
    const auto bounds = object.contentBounds();
    if (!bounds) {
        return std::nullopt;
    }
    const Graphics* graphics = object.vectorGraphics();
    const Rectangle local = grown(*bounds, reachPastBounds(graphics));
    return grown(toDevice.transformRect(local), AntialiasMargin + skewedMiterReach(graphics, toDevice));
}

std::optional<Rectangle> withFilters(const DisplayObject& object, std::optional<Rectangle> area, RenderQuality quality)
{
    if (!area) {
        return area;
    }
    const FilterRenderer filters(quality);
    for (const BitmapFilterPtr& filter : object.filterList()) {
        if (filter != nullptr) {
            const FilterInsets in = filters.insets(*filter);
            area = Rectangle{area->x - in.left - 1, area->y - in.top - 1, area->width + in.left + in.right + 2,
                             area->height + in.top + in.bottom + 2};
        }
    }
    return area;
}

} // namespace pf
