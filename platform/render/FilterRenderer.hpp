#pragma once

#include "platform/display/BitmapFilter.hpp"
#include "platform/display/RenderQuality.hpp"

#include <cairo.h>

namespace pf {

// How far a filter's output reaches beyond the drawn pixels, per side, in device pixels.
struct FilterInsets {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Runs the eight filter kinds in software on premultiplied ARGB32 image surfaces. Sizes are pixels of the surface.
// The render quality caps the blur passes: low runs one, medium at most two, the others as the filter asks.
class FilterRenderer {
public:
    explicit FilterRenderer(RenderQuality quality);

    FilterInsets insets(const BitmapFilter& filter) const;
    // How far, per side, the pixels lie that a filtered pixel depends on (inner filters included).
    FilterInsets reach(const BitmapFilter& filter) const;
    // Replaces the surface's pixels by the filtered picture.
    void apply(const BitmapFilter& filter, cairo_surface_t* surface) const;

private:
    // How far the output reaches (reads false) or the input is read (reads true), per side.
    FilterInsets extent(const BitmapFilter& filter, bool reads) const;
    int passes(int requested) const;

    RenderQuality m_quality;
};

} // namespace pf
