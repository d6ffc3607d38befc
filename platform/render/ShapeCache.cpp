/*
 * Paints still shapes from stored ARGB32 pictures, kept in one vector ordered from least to most
 * recently painted. A lookup goes by the object's serial; the other inputs must then match too, or
 * the entry is discarded and the shape drawn again. A new picture first drops old entries from the
 * front of the vector, and one that still does not fit is handed to the caller instead of stored.
 * startRender() must open each render, as its counter decides which entries may be dropped for
 * room and which have gone unused too long.
 */
#include "platform/render/ShapeCache.hpp"

#include "platform/display/DisplayObject.hpp"
#include "platform/display/Graphics.hpp"

#include <algorithm>

namespace pf {
namespace {

// Below this many paths, drawing them costs about what painting a picture does.
constexpr std::size_t MinPaths = 8;

// ARGB32 keeps alpha in the top byte of each 32-bit word: 0xFF102030 passes, 0x80102030 ends the
// scan. Rows are stepped by the stride, which may exceed the width in bytes. The surface must be
// flushed before this reads its memory.
bool isOpaque(cairo_surface_t* surface)
{
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
        if (!std::all_of(row, row + width, [](std::uint32_t pixel) { return (pixel >> 24) == 0xFF; })) {
            return false;
        }
    }
    return true;
}

// ARGB32 takes four bytes a pixel: a 100 by 50 area counts 20000.
std::size_t bytesOf(const Rectangle& area)
{
    return std::size_t(area.width) * std::size_t(area.height) * 4;
}

} // namespace

bool ShapeCache::isWorthKeeping(const DisplayObject& object)
{
    const Graphics* graphics = object.vectorGraphics();
    return graphics != nullptr && graphics->paths().size() >= MinPaths;
}

bool ShapeCache::paintsFromPicture(const DisplayObject& object)
{
    // An object measured in generation 100 is painted from a picture from generation 130 on.
    return isWorthKeeping(object) && object.measuredIn() + SettleFrames <= DisplayObject::changeGeneration();
}

void ShapeCache::startRender()
{
    ++m_renders;
    // A picture last painted in render 10 survives the start of render 310 and goes at that of
    // 311.
    std::erase_if(m_entries, [&](const Entry& entry) { return entry.paintedIn + UnusedRenders < m_renders; });
}

ShapeCache::Picture ShapeCache::picture(const DisplayObject& object, const Matrix& toDevice, const ColorTransform& ct,
                                        RenderQuality quality, const Rectangle& area, std::size_t capBytes,
                                        const Draw& draw)
{
    // One entry at most exists for a serial, since a mismatch removes the old one before
    // drawAnew() adds another.
    const auto kept =
        std::ranges::find_if(m_entries, [&](const Entry& entry) { return entry.serial == object.serial(); });
    if (kept != m_entries.end()) {
        std::rotate(kept, kept + 1, m_entries.end());
        Entry& entry = m_entries.back();
        if (isFor(entry, object, toDevice, ct, quality, area)) {
            entry.paintedIn = m_renders;
            return {entry.surface.get(), static_cast<int>(area.x), static_cast<int>(area.y), entry.opaque, entry.id};
        }
        // The rotation put the outdated entry last, so this removes just that one, and its bytes
        // no longer count when drawAnew() makes room.
        m_entries.pop_back();
    }
    return drawAnew(object, toDevice, ct, quality, area, capBytes, draw);
}

ShapeCache::Picture ShapeCache::drawAnew(const DisplayObject& object, const Matrix& toDevice, const ColorTransform& ct,
                                         RenderQuality quality, const Rectangle& area, std::size_t capBytes,
                                         const Draw& draw)
{
    if (area.isEmpty()) {
        return {};
    }
    const bool fits = makeRoom(bytesOf(area), capBytes);
    SurfacePtr surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(area.width), static_cast<int>(area.height)),
        &cairo_surface_destroy);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        return {};
    }
    cairo_t* cr = cairo_create(surface.get());
    // Puts the area's corner at the surface's origin: with area.x at 40, a device point at x 45
    // lands at 5.
    draw(cr, toDevice.concat(Matrix::translation(-area.x, -area.y)));
    // Cairo keeps the first drawing error in the context, so it has to be read before the context
    // is destroyed.
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
    if (status != CAIRO_STATUS_SUCCESS) {
        return {};
    }
    const bool opaque = isOpaque(surface.get());
    if (!fits) {
        cairo_surface_t* pixels = surface.get();
        return {pixels, static_cast<int>(area.x), static_cast<int>(area.y), opaque, 0, std::move(surface)};
    }
    // Raised before use, so that kept pictures are numbered from 1 and id 0 is left to those
    // passed to the caller.
    ++m_drawn;
    m_entries.push_back({object.serial(), object.changedIn(), toDevice, ct, quality, area, m_renders, opaque, m_drawn,
                         std::move(surface)});
    return {m_entries.back().surface.get(), static_cast<int>(area.x), static_cast<int>(area.y), opaque, m_drawn};
}

// Asking changes neither the order nor paintedIn, so it does not prolong a picture's stay.
bool ShapeCache::holds(const DisplayObject& object, const Matrix& toDevice, const ColorTransform& ct,
                       RenderQuality quality, const Rectangle& area) const
{
    return std::ranges::any_of(m_entries, [&](const Entry& entry) {
        return entry.serial == object.serial() && isFor(entry, object, toDevice, ct, quality, area);
    });
}

std::size_t ShapeCache::bytes() const
{
    std::size_t total = 0;
    for (const Entry& entry : m_entries) {
        total += bytesOf(entry.area);
    }
    return total;
}

// Leaves the serial to the callers, which compare it first.
bool ShapeCache::isFor(const Entry& entry, const DisplayObject& object, const Matrix& toDevice,
                       const ColorTransform& ct, RenderQuality quality, const Rectangle& area)
{
    return entry.changedIn == object.changedIn() && entry.toDevice == toDevice && entry.ct == ct &&
           entry.quality == quality && entry.area == area;
}

// With a cap of 100, entries of 40 and 40 and 50 needed, the first goes and 40 + 50 fits. Entries
// stand in rising order of paintedIn, so the loop can stop at the first one painted in this
// render: those behind it were too.
bool ShapeCache::makeRoom(std::size_t needed, std::size_t capBytes)
{
    std::size_t total = bytes();
    auto oldest = m_entries.begin();
    // Pictures painted in this render stay: dropping them would draw them again in the next.
    while (oldest != m_entries.end() && total + needed > capBytes && oldest->paintedIn < m_renders) {
        total -= bytesOf(oldest->area);
        ++oldest;
    }
    m_entries.erase(m_entries.begin(), oldest);
    return total + needed <= capBytes;
}

} // namespace pf
