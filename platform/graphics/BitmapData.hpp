#pragma once

#include "platform/display/ColorTransform.hpp"
#include "platform/display/Matrix.hpp"
#include "platform/display/Point.hpp"
#include "platform/display/Rectangle.hpp"
#include "platform/display/RenderQuality.hpp"

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace pf {

class DisplayObject;

// A pixel buffer over a cairo image surface, shared by shared_ptr between bitmaps and caches. Transparent buffers
// are ARGB32 premultiplied; opaque ones RGB24 (alpha reads FF). Colours in and out are straight 0xAARRGGBB.
// Each side is 1..MaxSide. After dispose() the size is 0, reads give 0 and writes do nothing.
class BitmapData {
public:
    static constexpr int MaxSide = 8192;

    // Sides outside 1..MaxSide (or not finite) are brought into it, with a trace.
    BitmapData(int width, int height, bool transparent = true, std::uint32_t fillColor = 0xFFFFFFFF);
    // Takes ownership of an ARGB32 or RGB24 image surface.
    explicit BitmapData(cairo_surface_t* surface);
    ~BitmapData();
    BitmapData(const BitmapData&) = delete;
    BitmapData& operator=(const BitmapData&) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool transparent() const { return m_transparent; }
    bool isDisposed() const { return m_surface == nullptr; }
    Rectangle rect() const { return {0, 0, static_cast<double>(m_width), static_cast<double>(m_height)}; }
    // The surface (null once disposed). Write through cairo or row(), then call markDirty().
    cairo_surface_t* surface() const { return m_surface; }
    void markDirty();

    // A fully transparent pixel, or one outside, reads 0.
    std::uint32_t getPixel32(int x, int y) const;
    // The colour without alpha.
    std::uint32_t getPixel(int x, int y) const { return getPixel32(x, y) & 0xFFFFFF; }
    void setPixel32(int x, int y, std::uint32_t argb);
    // The stored (premultiplied) value.
    std::uint32_t rawPixel(int x, int y) const;
    void fillRect(const Rectangle& area, std::uint32_t argb);

    // Renders the source's content and descendants (their own matrices, colour transforms, filters, masks)
    // through `matrix` and `colorTransform` in place of the source's own transform, colour transform and alpha,
    // composited over the current pixels. The source's filters apply.
    void draw(const DisplayObject& source, const Matrix& matrix = {}, const ColorTransform* colorTransform = nullptr,
              RenderQuality quality = RenderQuality::High);

    // The smallest rectangle of the pixels whose (getPixel32 & mask) == color (findColor) or != color
    // (!findColor); an empty rectangle at 0, 0 when there is none.
    Rectangle getColorBoundsRect(std::uint32_t mask, std::uint32_t color, bool findColor = true) const;
    // Replaces the pixels at destPoint with those of sourceRect (clipped to both buffers). Into an opaque buffer
    // the colours are un-premultiplied and the alpha dropped.
    void copyPixels(const BitmapData& source, const Rectangle& sourceRect, Point destPoint);
    std::shared_ptr<BitmapData> clone() const;
    // A new buffer of the same transparency holding the given rectangle (clipped; at least 1 × 1).
    std::shared_ptr<BitmapData> copyRect(const Rectangle& area) const;
    // Whether both have the same size and the same stored pixels.
    bool compare(const BitmapData& other) const;

    // Frees the pixels now; idempotent.
    void dispose();

    // Bytes between rows of the surface, and its rows (null when disposed).
    int stride() const { return m_stride; }
    const std::uint32_t* row(int y) const;
    std::uint32_t* row(int y);

    // The display objects showing these pixels: each is marked changed when the pixels change. A viewer removes
    // itself before it goes.
    void addViewer(DisplayObject* viewer);
    void removeViewer(DisplayObject* viewer);

private:
    void adopt(cairo_surface_t* surface);
    void pixelsChanged();

    std::vector<DisplayObject*> m_viewers;

    cairo_surface_t* m_surface = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_stride = 0;
    bool m_transparent = true;
};

using BitmapDataPtr = std::shared_ptr<BitmapData>;

} // namespace pf
