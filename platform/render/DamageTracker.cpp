/*
 * Turns what changed in a display tree since the last call into a short list of whole-pixel stage
 * rectangles to redraw. collect() either measures the whole tree or walks just the branches
 * stamped later than m_seen. Both ways refresh the areas kept on the objects they reach, and the
 * walk gathers old and new areas in m_damage. Shapes whose picture has settled are added next,
 * then pixelDamage() clips, joins and limits the result. m_overflow is the way out of a partial
 * walk: once it is set, the whole stage is returned.
 */
#include "platform/render/DamageTracker.hpp"

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Stage.hpp"
#include "platform/render/DrawnArea.hpp"
#include "platform/render/FoldedAlpha.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/ShapeCache.hpp"
#include "platform/render/detail/ShownChildren.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pf {
namespace {

// Rectangles whose margins would overlap are redrawn as one.
constexpr double JoinGap = 2.0 * Renderer::RegionMargin;
// At most this many rectangles a frame; the closest are joined beyond.
constexpr std::size_t MostRectangles = 8;
// Above this count the pair search is skipped: 64 rectangles already make 2016 pairs, and the
// search starts anew after each join.
constexpr std::size_t CrowdOfRectangles = 64;
// Beyond this share of the stage's pixels, the stage is redrawn whole.
constexpr double MostOfTheStage = 0.6;

Rectangle grown(const Rectangle& r, double by)
{
    return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

// A missing rectangle counts as an empty area, so a union can be built up starting from none.
std::optional<Rectangle> united(const std::optional<Rectangle>& a, const std::optional<Rectangle>& b)
{
    if (!a) {
        return b;
    }
    return b ? a->united(*b) : a;
}

// An object failing one of these tests gets no area from measure(), and visit() does not look
// inside it.
bool isDrawn(const DisplayObject& object)
{
    return object.visible() && !object.isMask() && object.alpha() > 0.0;
}

// Whether the renderer takes the drawn object's alpha into the colours of its one paint (see makesOnePaint).
bool isDrawnAsOnePaint(const DisplayObject& object)
{
    return object.alpha() < 1.0 && makesOnePaint(object);
}

Rectangle stageRect(const Stage& stage)
{
    return {0, 0, static_cast<double>(stage.stageWidth()), static_cast<double>(stage.stageHeight())};
}

// The whole pixels holding r, within the stage; none when r misses it or is not a number.
std::optional<Rectangle> toPixels(const Rectangle& r, const Rectangle& stage)
{
    // Rounding outward keeps partly covered pixels: an area from 10.2 to 19.5 becomes 10 to 20,
    // ten pixels wide.
    const double x0 = std::floor(std::max(r.left(), stage.left()));
    const double y0 = std::floor(std::max(r.top(), stage.top()));
    const double x1 = std::ceil(std::min(r.right(), stage.right()));
    const double y1 = std::ceil(std::min(r.bottom(), stage.bottom()));
    // The negated form is what catches NaN: std::max and std::min hand back a NaN first argument,
    // and no comparison with it is true.
    if (!(x1 > x0) || !(y1 > y0)) {
        return std::nullopt;
    }
    return Rectangle{x0, y0, x1 - x0, y1 - y0};
}

// Near means a gap of at most JoinGap on both axes; a wider gap on one axis is enough to keep two
// rectangles apart.
bool areNear(const Rectangle& a, const Rectangle& b)
{
    return a.left() <= b.right() + JoinGap && b.left() <= a.right() + JoinGap && a.top() <= b.bottom() + JoinGap &&
           b.top() <= a.bottom() + JoinGap;
}

double area(const Rectangle& r)
{
    return r.width * r.height;
}

// The rectangles with every two near ones joined into the rectangle holding both.
std::vector<Rectangle> joinedWhenNear(const std::vector<Rectangle>& rects)
{
    std::vector<Rectangle> joined;
    for (Rectangle r : rects) {
        // Joining can bring r near rectangles it was far from before, so the search starts again
        // each time. Those in `joined` are never near one another, and r enters once that holds
        // for it too.
        for (auto near = std::ranges::find_if(joined, [&](const Rectangle& j) { return areNear(j, r); });
             near != joined.end();
             near = std::ranges::find_if(joined, [&](const Rectangle& j) { return areNear(j, r); })) {
            r = r.united(*near);
            joined.erase(near);
        }
        joined.push_back(r);
    }
    return joined;
}

// Joins the two rectangles whose union adds the fewest pixels, until at most MostRectangles are left. Scattered
// crowds, which that search would take long over, become the one rectangle holding them all.
void joinTheClosest(std::vector<Rectangle>& rects)
{
    if (rects.size() > CrowdOfRectangles) {
        Rectangle all = rects.front();
        for (const Rectangle& r : rects) {
            all = all.united(r);
        }
        rects = {all};
    }
    while (rects.size() > MostRectangles) {
        std::size_t first = 0;
        std::size_t second = 1;
        double least = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < rects.size(); ++i) {
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                // For two 10 x 10 rectangles at x 0 and x 100 in one row, the union is 110 x 10,
                // so joining them adds 1100 - 200 = 900 pixels.
                const double added = area(rects[i].united(rects[j])) - area(rects[i]) - area(rects[j]);
                if (added < least) {
                    least = added;
                    first = i;
                    second = j;
                }
            }
        }
        rects[first] = rects[first].united(rects[second]);
        rects.erase(rects.begin() + std::ptrdiff_t(second));
        // The union may have come near others. Each round leaves at least one rectangle fewer, so
        // the loop ends.
        rects = joinedWhenNear(rects);
    }
}

} // namespace

std::vector<Rectangle> DamageTracker::collect(Stage& stage)
{
    m_quality = stage.quality();
    m_damage.clear();
    m_overflow = false;
    if (stage.changedIn() > m_seen) {
        m_full = true;
    }
    if (m_full) {
        // The result is dropped, as the whole stage is returned anyway; the call refreshes the
        // kept areas, which the next partial walk damages as the old ones.
        measure(stage, Matrix{});
    } else {
        visit(stage, Matrix{});
    }
    // Must follow the walk, which compares change stamps with the old m_seen.
    m_seen = DisplayObject::advanceChangeGeneration();
    // Runs after a full measure too, so that settled entries leave the map, and before `full` is
    // worked out, since it may set m_overflow.
    damageSettled();
    const bool full = m_full || m_overflow;
    m_full = false;
    if (full) {
        return {stageRect(stage)};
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
            // collect() has already sent a changed stage to measure(), so a stage comes here
            // because it carries filters.
            m_overflow = true;
            measure(object, toDevice);
            return;
        }
        // The old area and the vacated ones have to be taken first: measure() replaces the one and
        // drops the others.
        damage(object.drawnArea());
        if (auto* container = object.asContainer()) {
            for (const Rectangle& left : container->takeVacated()) {
                damage(left);
            }
        }
        damage(measure(object, toDevice));
        return;
    }
    // Changes under an object that is not drawn damage nothing; its vacated areas stay with the
    // container until they are next taken.
    if (!isStage && !isDrawn(object)) {
        return;
    }
    auto* container = object.asContainer();
    if (container == nullptr) {
        return;
    }
    for (const Rectangle& left : container->takeVacated()) {
        damage(left);
    }
    const std::optional<Rectangle> before = object.drawnArea();
    // No filters are added here, since a filtered object took the branch above.
    std::optional<Rectangle> area = contentArea(object, toDevice);
    detail::forEachShownChild(object, [&](DisplayObject& child) {
        const Matrix childToDevice = child.matrix().concat(toDevice);
        visit(child, childToDevice);
        // An unchanged child returns from visit() at once but still gives the area it kept, so the
        // union stays complete.
        area = united(area, child.drawnArea());
    });
    object.setDrawnArea(area);
    // A change inside may turn the subtree into one paint or out of it, which draws all of it otherwise.
    if (!isStage && isDrawnAsOnePaint(object) != object.drawnAsOnePaint()) {
        object.setDrawnAsOnePaint(!object.drawnAsOnePaint());
        damage(before);
        damage(area);
    }
}

std::optional<Rectangle> DamageTracker::measure(DisplayObject& object, const Matrix& toDevice)
{
    const bool isStage = object.kind() == DisplayKind::Stage;
    if (auto* container = object.asContainer()) {
        // Emptied so that areas left before this measure do not come up as damage in a later
        // visit().
        container->takeVacated();
    }
    if ((!isStage && !isDrawn(object)) || !toDevice.isInvertible()) {
        object.setDrawnArea(std::nullopt);
        return std::nullopt;
    }
    // Comes before awaitPicture(), which counts the settling time from measuredIn().
    object.noteMeasured();
    object.setDrawnAsOnePaint(!isStage && isDrawnAsOnePaint(object));
    std::optional<Rectangle> area = contentArea(object, toDevice);
    // Takes the object's own content, before children and filters widen the area.
    awaitPicture(object, area);
    detail::forEachShownChild(
        object, [&](DisplayObject& child) { area = united(area, measure(child, child.matrix().concat(toDevice))); });
    area = withFilters(object, area, m_quality);
    object.setDrawnArea(area);
    return area;
}

void DamageTracker::damage(const std::optional<Rectangle>& area)
{
    if (!area) {
        return;
    }
    // Such an area cannot be turned into pixels, and toPixels() would silently drop a NaN one, so
    // the whole stage is redrawn instead.
    if (!std::isfinite(area->x) || !std::isfinite(area->y) || !std::isfinite(area->width) ||
        !std::isfinite(area->height)) {
        m_overflow = true;
        return;
    }
    m_damage.push_back(*area);
}

void DamageTracker::awaitPicture(const DisplayObject& object, const std::optional<Rectangle>& content)
{
    if (content && ShapeCache::isWorthKeeping(object)) {
        // Measuring the shape again replaces its entry, so the wait starts over.
        m_settling[object.serial()] = {*content, object.measuredIn() + ShapeCache::SettleFrames};
    }
}

void DamageTracker::damageSettled()
{
    const std::uint64_t now = DisplayObject::changeGeneration();
    std::erase_if(m_settling, [&](const auto& settling) {
        if (settling.second.settlesIn > now) {
            return false;
        }
        damage(settling.second.area);
        return true;
    });
}

std::vector<Rectangle> DamageTracker::pixelDamage(const Stage& stage) const
{
    const Rectangle bounds = stageRect(stage);
    std::vector<Rectangle> rects;
    for (const Rectangle& area : m_damage) {
        if (const auto pixels = toPixels(area, bounds)) {
            rects.push_back(*pixels);
        }
    }
    rects = joinedWhenNear(rects);
    joinTheClosest(rects);
    double drawn = 0.0;
    for (const Rectangle& r : rects) {
        // Rectangles left apart are more than two margins from each other, so their grown forms do
        // not overlap and no pixel is counted twice.
        drawn += area(grown(r, Renderer::RegionMargin).intersection(bounds));
    }
    if (drawn > MostOfTheStage * area(bounds)) {
        return {bounds};
    }
    // Top to bottom, then left to right, whatever order the objects were visited in.
    std::ranges::sort(rects,
                      [](const Rectangle& a, const Rectangle& b) { return a.y < b.y || (a.y == b.y && a.x < b.x); });
    return rects;
}

} // namespace pf
