/*
 * Turns a packed RGB colour and an alpha into cairo's 0..1 channels through the held colour
 * transform, and maps the render quality to an antialias mode.
 */
#include "platform/render/RenderContext.hpp"

#include <algorithm>
#include <cmath>

namespace pf {

RenderContext::RenderContext(cairo_t* cairo, RenderQuality quality, const ColorTransform& colorTransform)
    : m_cairo(cairo)
    , m_quality(quality)
    , m_colorTransform(colorTransform)
{
}

std::array<double, 4> RenderContext::transformColor(std::uint32_t rgb, double alpha) const
{
    const ColorTransform& t = m_colorTransform;
    auto unit = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; };
    auto channel = [&](int shift, double multiplier, double offset) {
        // Offsets are on the 0..255 scale: 0x80 with multiplier 0.5 and offset 64 gives 0.251 +
        // 0.251 = 0.502.
        return unit(((rgb >> shift) & 0xFF) / 255.0 * multiplier + offset / 255.0);
    };
    // A non-finite alpha counts as opaque, whereas a non-finite result after the transform becomes
    // 0.
    const double a = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1.0;
    return {channel(16, t.redMultiplier, t.redOffset), channel(8, t.greenMultiplier, t.greenOffset),
            channel(0, t.blueMultiplier, t.blueOffset), unit(a * t.alphaMultiplier + t.alphaOffset / 255.0)};
}

void RenderContext::setSourceColor(std::uint32_t rgb, double alpha) const
{
    const auto [r, g, b, a] = transformColor(rgb, alpha);
    cairo_set_source_rgba(m_cairo, r, g, b, a);
}

cairo_antialias_t RenderContext::antialias() const
{
    switch (m_quality) {
    case RenderQuality::Low:
        return CAIRO_ANTIALIAS_NONE;
    case RenderQuality::Medium:
        return CAIRO_ANTIALIAS_FAST;
    case RenderQuality::High:
        return CAIRO_ANTIALIAS_GOOD;
    default:
        return CAIRO_ANTIALIAS_BEST;
    }
}

} // namespace pf
