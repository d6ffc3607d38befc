/*
 * Holds pixels in a cairo image surface and reads, writes, copies and compares them directly in
 * memory. Direct access follows one pattern: flush the surface, touch the rows, then, after a
 * write, mark the surface dirty and tell the viewers. Colours are premultiplied on the way in and
 * un-premultiplied on the way out for transparent buffers, while opaque ones have their top byte
 * forced to FF. A null surface is the disposed state, tested before pixels are touched; rectangles
 * are first rounded and clipped to whole pixels.
 */
#include "platform/graphics/BitmapData.hpp"

#include "platform/core/Log.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/graphics/detail/Pixels.hpp"
#include "platform/render/Renderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace pf {
namespace {

int clampSide(int side)
{
    if (side >= 1 && side <= BitmapData::MaxSide) {
        return side;
    }
    log(Level::Warning, "bitmap",
        "bitmap side " + std::to_string(side) + " brought into 1.." + std::to_string(BitmapData::MaxSide));
    return std::clamp(side, 1, BitmapData::MaxSide);
}

struct PixelSpan {
    int x0;
    int y0;
    int x1;
    int y1;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// The whole pixels of `area` inside a width × height buffer.
PixelSpan clipToPixels(const Rectangle& area, int width, int height)
{
    // Each edge is rounded by itself, not the width: x 1.4 with width 2.2 gives edges 1 and 4,
    // three pixels. Clamping comes before the cast because a double outside the int range,
    // infinity included, cannot be converted; NaN passes through a clamp, so it is caught first.
    auto edge = [](double v, int limit) {
        if (std::isnan(v)) {
            return 0;
        }
        return static_cast<int>(std::clamp(std::round(v), 0.0, static_cast<double>(limit)));
    };
    return {edge(area.x, width), edge(area.y, height), edge(area.x + area.width, width),
            edge(area.y + area.height, height)};
}

} // namespace

BitmapData::BitmapData(int width, int height, bool transparent, std::uint32_t fillColor)
    : m_transparent(transparent)
{
    adopt(cairo_image_surface_create(transparent ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, clampSide(width),
                                     clampSide(height)));
    fillRect(rect(), fillColor);
}

BitmapData::BitmapData(cairo_surface_t* surface)
    : m_transparent(cairo_image_surface_get_format(surface) != CAIRO_FORMAT_RGB24)
{
    adopt(surface);
}

BitmapData::~BitmapData()
{
    dispose();
}

void BitmapData::adopt(cairo_surface_t* surface)
{
    // Ownership passes here even on failure: the constructor is about to throw, so no destructor
    // will run to release the surface.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        throw std::bad_alloc();
    }
    m_surface = surface;
    m_width = cairo_image_surface_get_width(surface);
    m_height = cairo_image_surface_get_height(surface);
    m_stride = cairo_image_surface_get_stride(surface);
}

void BitmapData::markDirty()
{
    if (m_surface != nullptr) {
        cairo_surface_mark_dirty(m_surface);
    }
    pixelsChanged();
}

void BitmapData::addViewer(DisplayObject* viewer)
{
    m_viewers.push_back(viewer);
}

void BitmapData::removeViewer(DisplayObject* viewer)
{
    const auto it = std::ranges::find(m_viewers, viewer);
    if (it != m_viewers.end()) {
        m_viewers.erase(it);
    }
}

void BitmapData::pixelsChanged()
{
    // The viewers are raw pointers walked in place, so markChanged must not add or remove viewers
    // of this buffer.
    for (DisplayObject* viewer : m_viewers) {
        viewer->markChanged();
    }
}

const std::uint32_t* BitmapData::row(int y) const
{
    if (m_surface == nullptr) {
        return nullptr;
    }
    // The stride is in bytes, so the offset is added before the cast to pixels; y is not checked
    // here.
    return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(m_surface) + std::size_t(y) * m_stride);
}

std::uint32_t* BitmapData::row(int y)
{
    if (m_surface == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(m_surface) + std::size_t(y) * m_stride);
}

std::uint32_t BitmapData::rawPixel(int x, int y) const
{
    if (m_surface == nullptr || x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return 0;
    }
    cairo_surface_flush(m_surface);
    const std::uint32_t value = row(y)[x];
    // The top byte of an RGB24 pixel is undefined in cairo, hence the forced FF.
    return m_transparent ? value : (value | 0xFF000000u);
}

std::uint32_t BitmapData::getPixel32(int x, int y) const
{
    return detail::unpremultiply(rawPixel(x, y));
}

void BitmapData::setPixel32(int x, int y, std::uint32_t argb)
{
    if (m_surface == nullptr || x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return;
    }
    cairo_surface_flush(m_surface);
    row(y)[x] = m_transparent ? detail::premultiply(argb) : (argb | 0xFF000000u);
    cairo_surface_mark_dirty(m_surface);
    pixelsChanged();
}

void BitmapData::fillRect(const Rectangle& area, std::uint32_t argb)
{
    if (m_surface == nullptr) {
        return;
    }
    const PixelSpan span = clipToPixels(area, m_width, m_height);
    if (span.empty()) {
        return;
    }
    cairo_surface_flush(m_surface);
    const std::uint32_t value = m_transparent ? detail::premultiply(argb) : (argb | 0xFF000000u);
    for (int y = span.y0; y < span.y1; ++y) {
        std::fill(row(y) + span.x0, row(y) + span.x1, value);
    }
    cairo_surface_mark_dirty(m_surface);
    pixelsChanged();
}

void BitmapData::draw(const DisplayObject& source, const Matrix& matrix, const ColorTransform* colorTransform,
                      RenderQuality quality)
{
    if (m_surface == nullptr) {
        return;
    }
    cairo_t* cr = cairo_create(m_surface);
    Renderer renderer;
    renderer.render(source, cr, matrix, quality, colorTransform != nullptr ? *colorTransform : ColorTransform{});
    cairo_destroy(cr);
    // Cairo did this drawing itself, so no dirty mark is needed; the flush completes it before
    // rows are read directly.
    cairo_surface_flush(m_surface);
    pixelsChanged();
}

Rectangle BitmapData::getColorBoundsRect(std::uint32_t mask, std::uint32_t color, bool findColor) const
{
    if (m_surface == nullptr) {
        return {};
    }
    cairo_surface_flush(m_surface);
    // The start values lie beyond the opposite edges, so the first match sets all four, and maxX
    // still at -1 means no match. Matches at (2, 3) and (5, 3) give x 2, y 3, width 4, height 1.
    int minX = m_width;
    int minY = m_height;
    int maxX = -1;
    int maxY = -1;
    for (int y = 0; y < m_height; ++y) {
        const std::uint32_t* pixels = row(y);
        for (int x = 0; x < m_width; ++x) {
            const std::uint32_t value = m_transparent ? detail::unpremultiply(pixels[x]) : (pixels[x] | 0xFF000000u);
            // A color with bits outside mask can never match: findColor then finds nothing, and
            // !findColor takes in the whole buffer.
            if (((value & mask) == color) == findColor) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    if (maxX < 0) {
        return {};
    }
    return {double(minX), double(minY), double(maxX - minX + 1), double(maxY - minY + 1)};
}

void BitmapData::copyPixels(const BitmapData& source, const Rectangle& sourceRect, Point destPoint)
{
    if (m_surface == nullptr || source.m_surface == nullptr) {
        return;
    }
    PixelSpan from = clipToPixels(sourceRect, source.m_width, source.m_height);
    // The shift comes from the unclipped corner, so cutting the source does not move what is left:
    // sourceRect.x -2 copied to 0 gives dx 2, and source column 0 lands in column 2.
    const int dx = static_cast<int>(std::round(std::isfinite(destPoint.x) ? destPoint.x : 0.0)) -
                   static_cast<int>(std::round(std::isfinite(sourceRect.x) ? sourceRect.x : 0.0));
    const int dy = static_cast<int>(std::round(std::isfinite(destPoint.y) ? destPoint.y : 0.0)) -
                   static_cast<int>(std::round(std::isfinite(sourceRect.y) ? sourceRect.y : 0.0));
    // Source column x lands in x + dx, which must lie in 0..m_width - 1: with a width of 100 and
    // dx 90, x1 becomes at most 10.
    from.x0 = std::max(from.x0, -dx);
    from.y0 = std::max(from.y0, -dy);
    from.x1 = std::min(from.x1, m_width - dx);
    from.y1 = std::min(from.y1, m_height - dy);
    if (from.empty()) {
        return;
    }
    cairo_surface_flush(source.m_surface);
    cairo_surface_flush(m_surface);
    for (int y = from.y0; y < from.y1; ++y) {
        const std::uint32_t* in = source.row(y) + from.x0;
        std::uint32_t* out = row(y + dy) + from.x0 + dx;
        const int count = from.x1 - from.x0;
        if (m_transparent == source.m_transparent) {
            std::memmove(out, in, std::size_t(count) * sizeof(std::uint32_t));
        } else if (m_transparent) {
            // At full alpha premultiplied and straight colours are equal, so setting the alpha is
            // enough.
            for (int i = 0; i < count; ++i) {
                out[i] = in[i] | 0xFF000000u;
            }
        } else {
            for (int i = 0; i < count; ++i) {
                out[i] = detail::unpremultiply(in[i]) | 0xFF000000u;
            }
        }
    }
    cairo_surface_mark_dirty(m_surface);
    pixelsChanged();
}

std::shared_ptr<BitmapData> BitmapData::clone() const
{
    return copyRect(rect());
}

std::shared_ptr<BitmapData> BitmapData::copyRect(const Rectangle& area) const
{
    const PixelSpan span = clipToPixels(area, m_width, m_height);
    // An empty span, as from a disposed buffer, still makes a 1 × 1 buffer filled with 0;
    // copyPixels then finds nothing to copy.
    auto copy =
        std::make_shared<BitmapData>(std::max(span.x1 - span.x0, 1), std::max(span.y1 - span.y0, 1), m_transparent, 0);
    const Rectangle clipped{double(span.x0), double(span.y0), double(span.x1 - span.x0), double(span.y1 - span.y0)};
    copy->copyPixels(*this, clipped, {0, 0});
    return copy;
}

bool BitmapData::compare(const BitmapData& other) const
{
    if (m_width != other.m_width || m_height != other.m_height) {
        return false;
    }
    if (m_surface == nullptr || other.m_surface == nullptr) {
        // Reached with equal sizes, so two disposed buffers, both 0 × 0, compare equal.
        return m_surface == other.m_surface;
    }
    cairo_surface_flush(m_surface);
    cairo_surface_flush(other.m_surface);
    // Forcing the opaque side's alpha to FF lets an opaque buffer equal a transparent one whose
    // pixels all have full alpha.
    const std::uint32_t opaqueA = m_transparent ? 0u : 0xFF000000u;
    const std::uint32_t opaqueB = other.m_transparent ? 0u : 0xFF000000u;
    for (int y = 0; y < m_height; ++y) {
        const std::uint32_t* a = row(y);
        const std::uint32_t* b = other.row(y);
        for (int x = 0; x < m_width; ++x) {
            if ((a[x] | opaqueA) != (b[x] | opaqueB)) {
                return false;
            }
        }
    }
    return true;
}

void BitmapData::dispose()
{
    if (m_surface == nullptr) {
        return;
    }
    cairo_surface_destroy(m_surface);
    m_surface = nullptr;
    m_width = 0;
    m_height = 0;
    m_stride = 0;
    // Notified last, so that viewers already see the disposed state and its zero size.
    pixelsChanged();
}

} // namespace pf
