#include "platform/render/DrawnArea.hpp"

#include "platform/display/DisplayObject.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/render/FilterRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pf {
namespace {

// Device pixels around drawn content that antialiasing and pixel snapping may touch.
constexpr double AntialiasMargin = 2.0;

Rectangle grown(const Rectangle& r, double by)
{
    return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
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
    const double a = toDevice.a;
    const double b = toDevice.b;
    const double c = toDevice.c;
    const double d = toDevice.d;
    const double sum = a * a + b * b + c * c + d * d;
    const double det = a * d - b * c;
    const double spread = std::sqrt(std::max(sum * sum - 4 * det * det, 0.0));
    const double largest = std::sqrt((sum + spread) / 2);
    const double smallest = std::sqrt(std::max((sum - spread) / 2, 0.0));
    if (!(largest - smallest > 1e-9 * largest)) {
        return 0.0;
    }
    return std::numbers::sqrt2 * std::max(line.miterLimit, 1.0) * line.thickness / 2 * largest;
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
