/*
 * Stores A8 stroke masks in a vector ordered from least to most recently used, each found by an
 * exact match of revision, path, matrix and area. A miss strokes a new mask, appends it and only
 * then trims the front, so the newest mask is returned even when it alone exceeds the cap.
 * startRender() advances the counter by which unused masks expire.
 */
#include "platform/render/StrokeMasks.hpp"

#include <algorithm>

namespace pf {

void StrokeMasks::startRender()
{
    ++m_renders;
    std::erase_if(m_entries, [&](const Entry& entry) { return entry.usedIn + UnusedRenders < m_renders; });
}

cairo_surface_t* StrokeMasks::mask(std::uint64_t revision, std::size_t path, const Matrix& toDevice,
                                   const Rectangle& area, const Draw& draw)
{
    const auto kept = std::ranges::find_if(m_entries, [&](const Entry& entry) {
        return entry.revision == revision && entry.path == path && entry.toDevice == toDevice && entry.area == area;
    });
    if (kept != m_entries.end()) {
        std::rotate(kept, kept + 1, m_entries.end());
        m_entries.back().usedIn = m_renders;
        return m_entries.back().surface.get();
    }
    SurfacePtr surface(
        cairo_image_surface_create(CAIRO_FORMAT_A8, static_cast<int>(area.width), static_cast<int>(area.height)),
        &cairo_surface_destroy);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    cairo_t* cr = cairo_create(surface.get());
    draw(cr);
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
    // A failed stroke is not stored, so the next request for it tries again.
    if (status != CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    m_entries.push_back({revision, path, toDevice, area, m_renders, std::move(surface)});
    std::size_t total = bytes();
    auto oldest = m_entries.begin();
    // The last entry is spared because its surface is about to be returned.
    while (total > CapBytes && oldest + 1 != m_entries.end()) {
        total -= bytesOf(*oldest);
        ++oldest;
    }
    m_entries.erase(m_entries.begin(), oldest);
    return m_entries.back().surface.get();
}

std::size_t StrokeMasks::bytes() const
{
    std::size_t total = 0;
    for (const Entry& entry : m_entries) {
        total += bytesOf(entry);
    }
    return total;
}

std::size_t StrokeMasks::bytesOf(const Entry& entry)
{
    // Cairo may pad the rows, so the stride gives the real size where the width would not.
    return std::size_t(cairo_image_surface_get_stride(entry.surface.get())) * std::size_t(entry.area.height);
}

} // namespace pf
