#include "platform/render/DrawnArea.hpp"

#include "platform/display/DisplayObject.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/render/FilterRenderer.hpp"

#include <algorithm>
#include <cmath>

namespace pf {
namespace {

// Device pixels around drawn content that antialiasing and pixel snapping may touch.
constexpr double AntialiasMargin = 2.0;

Rectangle grown(const Rectangle& r, double by)
{
    return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

// How far strokes may reach beyond the bounds, which hold half the line width: miter joins reach further.
double strokeAllowance(const Graphics* graphics)
{
    double pad = 0.0;
    if (graphics == nullptr) {
        return pad;
    }
    for (const GraphicsPath& path : graphics->paths()) {
        if (path.line.hasStroke()) {
            const double miter = path.line.joints == JointStyle::Miter && std::isfinite(path.line.miterLimit)
                                     ? std::max(path.line.miterLimit, 1.0)
                                     : 1.0;
            pad = std::max(pad, path.line.thickness * miter);
        }
    }
    return pad;
}

} // namespace

std::optional<Rectangle> contentArea(const DisplayObject& object, const Matrix& toDevice)
{
    const auto bounds = object.contentBounds();
    if (!bounds) {
        return std::nullopt;
    }
    const Rectangle local = grown(*bounds, strokeAllowance(object.vectorGraphics()));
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
