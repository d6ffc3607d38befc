#pragma once

#include "platform/display/ColorTransform.hpp"
#include "platform/display/RenderQuality.hpp"

#include <cairo.h>

#include <array>
#include <cstdint>

namespace pf {

// What a drawer gets while the renderer walks the tree: a cairo context already transformed to the object's local
// space, the quality, and the colour transform accumulated down to the object. Alpha reaches drawers through groups;
// a drawer that can tint its own colours calls applyColor(), otherwise the renderer transforms the drawn group.
class RenderContext {
public:
    RenderContext(cairo_t* cairo, RenderQuality quality, const ColorTransform& colorTransform);

    cairo_t* cairo() const { return m_cairo; }
    RenderQuality quality() const { return m_quality; }
    const ColorTransform& colorTransform() const { return m_colorTransform; }

    // The non-premultiplied 0xAARRGGBB colour through the accumulated colour transform.
    std::uint32_t applyColor(std::uint32_t argb) const { return m_colorTransform.apply(argb); }
    // rgb at alpha through the colour transform: straight r, g, b, a in 0..1.
    std::array<double, 4> transformColor(std::uint32_t rgb, double alpha) const;
    // Sets the cairo source to rgb at alpha, through the colour transform.
    void setSourceColor(std::uint32_t rgb, double alpha) const;
    // The cairo antialias mode for vectors at this quality.
    cairo_antialias_t antialias() const;

private:
    cairo_t* m_cairo;
    RenderQuality m_quality;
    ColorTransform m_colorTransform;
};

} // namespace pf
