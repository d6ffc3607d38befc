/*
 * Paints runs of picture layers through cairo and keeps a flattened copy of a run that returns in
 * the next render, so that one surface can replace several. startRender() must come before the
 * paint() calls of each render, since it moves the render count and the lists of runs seen.
 * paint() asks backdropFor() for a copy and paints layer by layer when there is none. Copies are
 * matched by their layer ids in order, and one that goes a whole render unused is dropped.
 */
#include "platform/render/Backdrops.hpp"

#include <algorithm>
#include <optional>
#include <utility>

namespace pf {
namespace {

Rectangle areaOf(const Backdrops::Layer& layer)
{
    return {static_cast<double>(layer.x), static_cast<double>(layer.y),
            static_cast<double>(cairo_image_surface_get_width(layer.surface)),
            static_cast<double>(cairo_image_surface_get_height(layer.surface))};
}

std::size_t bytesOf(const Rectangle& area)
{
    // Four bytes a pixel, as in ARGB32: 800 by 600 takes 1920000 bytes.
    return std::size_t(area.width) * std::size_t(area.height) * 4;
}

} // namespace

void Backdrops::paintPicture(cairo_t* cr, cairo_surface_t* picture, double x, double y, bool opaque,
                             const Rectangle& area)
{
    cairo_save(cr);
    // Positions are in pixels of the target, so the caller's transform is set aside until the
    // restore.
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, area.x, area.y, area.width, area.height);
    cairo_clip(cr);
    if (opaque) {
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    }
    cairo_set_source_surface(cr, picture, x, y);
    cairo_paint(cr);
    cairo_restore(cr);
}

void Backdrops::startRender()
{
    ++m_renders;
    // The runs of the last render become the ones to compare with, and the current list starts
    // empty.
    m_runsBefore = std::exchange(m_runsNow, {});
    // A copy painted in render 5 survives the start of render 6 and goes at the start of render 7
    // if 6 did not use it.
    std::erase_if(m_backdrops, [&](const Backdrop& backdrop) { return backdrop.paintedIn + 1 < m_renders; });
}

void Backdrops::paint(cairo_t* cr, const std::vector<Layer>& run, const Rectangle& kept, std::size_t capBytes)
{
    std::vector<std::uint64_t> ids;
    for (const Layer& layer : run) {
        ids.push_back(layer.id);
    }
    // A single layer has nothing to flatten, so it is painted directly.
    const Backdrop* backdrop = run.size() >= 2 ? backdropFor(run, ids, capBytes) : nullptr;
    if (backdrop == nullptr) {
        for (const Layer& layer : run) {
            paintPicture(cr, layer.surface, layer.x, layer.y, layer.opaque, kept.intersection(areaOf(layer)));
        }
        return;
    }
    const Layer& first = run.front();
    const Rectangle under = kept.intersection(backdrop->area);
    // The first layer where no other lies: the kept rectangle less the backdrop's, by the even-odd rule.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    // Points in both rectangles are crossed an even number of times and fall outside the clip, so
    // the area the backdrop will cover is not painted twice.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, kept.x, kept.y, kept.width, kept.height);
    if (!under.isEmpty()) {
        cairo_rectangle(cr, under.x, under.y, under.width, under.height);
    }
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, first.surface, first.x, first.y);
    cairo_paint(cr);
    cairo_restore(cr);
    if (!under.isEmpty()) {
        paintPicture(cr, backdrop->surface.get(), backdrop->area.x, backdrop->area.y, true, under);
    }
}

// Needs a run of at least two layers. The pointer returned leads into m_backdrops, so it holds
// only until that vector next changes; null means the layers must be painted one by one.
const Backdrops::Backdrop* Backdrops::backdropFor(const std::vector<Layer>& run, const std::vector<std::uint64_t>& ids,
                                                  std::size_t capBytes)
{
    // Noted even when no copy is made, as this is how the next render learns that the run has
    // returned.
    if (std::ranges::find(m_runsNow, ids) == m_runsNow.end()) {
        m_runsNow.push_back(ids);
    }
    const auto kept = std::ranges::find_if(m_backdrops, [&](const Backdrop& backdrop) { return backdrop.ids == ids; });
    if (kept != m_backdrops.end()) {
        kept->paintedIn = m_renders;
        return &*kept;
    }
    // A run is flattened only on its second render in a row; one that changes every time would
    // cost the extra painting for nothing.
    if (std::ranges::find(m_runsBefore, ids) == m_runsBefore.end()) {
        return nullptr;
    }
    std::optional<Rectangle> over;
    for (auto layer = run.begin() + 1; layer != run.end(); ++layer) {
        over = over ? over->united(areaOf(*layer)) : areaOf(*layer);
    }
    // Only the part of the first layer with others above it is stored. Over a first layer of 800
    // by 600 at 0,0, layers of 50 by 50 at 100,100 and 100 by 50 at 200,100 give 200 by 50 at
    // 100,100, or 40000 bytes.
    const Rectangle area = over->intersection(areaOf(run.front()));
    // The cap covers all copies together, the new one included.
    if (area.isEmpty() || bytes() + bytesOf(area) > capBytes) {
        return nullptr;
    }
    SurfacePtr surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(area.width), static_cast<int>(area.height)),
        &cairo_surface_destroy);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    cairo_t* cr = cairo_create(surface.get());
    const Rectangle whole{0, 0, area.width, area.height};
    for (const Layer& layer : run) {
        // Shifted so that the corner of the area falls on 0,0 of the new surface: with the area at
        // x 100, a layer at 120 is drawn at 20.
        paintPicture(cr, layer.surface, layer.x - area.x, layer.y - area.y, layer.opaque, whole);
    }
    // A cairo context keeps its first error, so one check covers all the painting above; it must
    // be read before the context is destroyed.
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
    if (status != CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    m_backdrops.push_back({ids, area, m_renders, std::move(surface)});
    return &m_backdrops.back();
}

std::size_t Backdrops::bytes() const
{
    std::size_t total = 0;
    for (const Backdrop& backdrop : m_backdrops) {
        total += bytesOf(backdrop.area);
    }
    return total;
}

} // namespace pf
