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

} // namespace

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
    const Rectangle local = grown(*bounds, reachPastBounds(object.vectorGraphics()));
    return grown(toDevice.transformRect(local), AntialiasMargin);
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
