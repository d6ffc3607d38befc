#include "platform/render/DamageTracker.hpp"

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/display/Stage.hpp"
#include "platform/render/FilterRenderer.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/detail/ShownChildren.hpp"

#include <algorithm>
#include <cmath>

namespace pf {
namespace {

// Device pixels around drawn content that antialiasing and pixel snapping may touch.
constexpr double AntialiasMargin = 2.0;
// Bands whose margins would overlap are redrawn as one.
constexpr double BandGap = 2.0 * Renderer::BandMargin;
// Beyond this share of the stage, the stage is redrawn whole.
constexpr double MostOfTheStage = 0.6;

Rectangle grown(const Rectangle& r, double by)
{
    return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

std::optional<Rectangle> united(const std::optional<Rectangle>& a, const std::optional<Rectangle>& b)
{
    if (!a) {
        return b;
    }
    return b ? a->united(*b) : a;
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

bool isDrawn(const DisplayObject& object)
{
    return object.visible() && !object.isMask() && object.alpha() > 0.0;
}

Rectangle stageRect(const Stage& stage)
{
    return {0, 0, static_cast<double>(stage.stageWidth()), static_cast<double>(stage.stageHeight())};
}

// The whole pixels holding r, within the stage; none when r misses it or is not a number.
std::optional<Rectangle> toPixels(const Rectangle& r, const Rectangle& stage)
{
    const double x0 = std::floor(std::max(r.left(), stage.left()));
    const double y0 = std::floor(std::max(r.top(), stage.top()));
    const double x1 = std::ceil(std::min(r.right(), stage.right()));
    const double y1 = std::ceil(std::min(r.bottom(), stage.bottom()));
    if (!(x1 > x0) || !(y1 > y0)) {
        return std::nullopt;
    }
    return Rectangle{x0, y0, x1 - x0, y1 - y0};
}

// Sorted by rows, those whose rows overlap or lie close joined into the rectangle holding both.
std::vector<Rectangle> joinedByRows(std::vector<Rectangle> rects)
{
    std::ranges::sort(rects, [](const Rectangle& a, const Rectangle& b) { return a.y < b.y; });
    std::vector<Rectangle> joined;
    for (const Rectangle& r : rects) {
        if (!joined.empty() && r.top() <= joined.back().bottom() + BandGap) {
            joined.back() = joined.back().united(r);
        } else {
            joined.push_back(r);
        }
    }
    return joined;
}

} // namespace

Damage DamageTracker::collect(Stage& stage)
{
    m_quality = stage.quality();
    m_damage.clear();
    m_overflow = false;
    if (stage.changedIn() > m_seen) {
        m_full = true;
    }
    if (m_full) {
        measure(stage, Matrix{});
    } else {
        visit(stage, Matrix{});
    }
    m_seen = DisplayObject::advanceChangeGeneration();
    const bool full = m_full || m_overflow;
    m_full = false;
    if (full) {
        return {{stageRect(stage)}, {stageRect(stage)}};
    }
    return pixelDamage(stage);
}

void DamageTracker::visit(DisplayObject& object, const Matrix& toDevice)
{
    if (object.subtreeChangedIn() <= m_seen) {
        return;
    }
    const bool isStage = object.kind() == DisplayKind::Stage;
    if (object.changedIn() > m_seen || !object.filterList().empty()) {
        if (isStage) {
            m_overflow = true;
            measure(object, toDevice);
            return;
        }
        damage(object.drawnArea());
        if (auto* container = dynamic_cast<DisplayObjectContainer*>(&object)) {
            for (const Rectangle& left : container->takeVacated()) {
                damage(left);
            }
        }
        damage(measure(object, toDevice));
        return;
    }
    if (!isStage && !isDrawn(object)) {
        return;
    }
    auto* container = dynamic_cast<DisplayObjectContainer*>(&object);
    if (container == nullptr) {
        return;
    }
    for (const Rectangle& left : container->takeVacated()) {
        damage(left);
    }
    std::optional<Rectangle> area = contentArea(object, toDevice);
    detail::forEachShownChild(object, [&](DisplayObject& child) {
        const Matrix childToDevice = child.matrix().concat(toDevice);
        visit(child, childToDevice);
        area = united(area, child.drawnArea());
    });
    object.setDrawnArea(area);
}

std::optional<Rectangle> DamageTracker::measure(DisplayObject& object, const Matrix& toDevice)
{
    const bool isStage = object.kind() == DisplayKind::Stage;
    for (DisplayObject* user : object.maskUsers()) {
        damage(user->drawnArea());
    }
    if (auto* container = dynamic_cast<DisplayObjectContainer*>(&object)) {
        container->takeVacated();
    }
    if ((!isStage && !isDrawn(object)) || !toDevice.isInvertible()) {
        object.setDrawnArea(std::nullopt);
        return std::nullopt;
    }
    std::optional<Rectangle> area = contentArea(object, toDevice);
    detail::forEachShownChild(
        object, [&](DisplayObject& child) { area = united(area, measure(child, child.matrix().concat(toDevice))); });
    area = withFilters(object, area);
    object.setDrawnArea(area);
    return area;
}

std::optional<Rectangle> DamageTracker::contentArea(const DisplayObject& object, const Matrix& toDevice) const
{
    const auto bounds = object.contentBounds();
    if (!bounds) {
        return std::nullopt;
    }
    const Rectangle local = grown(*bounds, strokeAllowance(object.vectorGraphics()));
    return grown(toDevice.transformRect(local), AntialiasMargin);
}

std::optional<Rectangle> DamageTracker::withFilters(const DisplayObject& object, std::optional<Rectangle> area) const
{
    if (!area) {
        return area;
    }
    const FilterRenderer filters(m_quality);
    for (const BitmapFilterPtr& filter : object.filterList()) {
        if (filter != nullptr) {
            const FilterInsets in = filters.insets(*filter);
            area = Rectangle{area->x - in.left - 1, area->y - in.top - 1, area->width + in.left + in.right + 2,
                             area->height + in.top + in.bottom + 2};
        }
    }
    return area;
}

void DamageTracker::damage(const std::optional<Rectangle>& area)
{
    if (!area) {
        return;
    }
    if (!std::isfinite(area->x) || !std::isfinite(area->y) || !std::isfinite(area->width) ||
        !std::isfinite(area->height)) {
        m_overflow = true;
        return;
    }
    m_damage.push_back(*area);
}

Damage DamageTracker::pixelDamage(const Stage& stage) const
{
    const Rectangle bounds = stageRect(stage);
    std::vector<Rectangle> rects;
    for (const Rectangle& area : m_damage) {
        if (const auto pixels = toPixels(area, bounds)) {
            rects.push_back(*pixels);
        }
    }
    Damage damage;
    damage.changed = joinedByRows(std::move(rects));
    double rows = 0.0;
    for (const Rectangle& r : damage.changed) {
        damage.bands.push_back({bounds.x, r.y, bounds.width, r.height});
        rows += r.height;
    }
    if (rows > MostOfTheStage * bounds.height) {
        return {{bounds}, {bounds}};
    }
    return damage;
}

} // namespace pf
