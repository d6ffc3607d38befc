#include "platform/graphics/Bitmap.hpp"

#include "platform/render/RenderContext.hpp"

#include <cctype>
#include <cmath>
#include <string>

namespace pf {
namespace {

bool isNear(double value, double target)
{
    return std::abs(value - target) <= 0.001;
}

bool isIntegral(double value)
{
    return value == std::floor(value);
}

} // namespace

std::optional<PixelSnapping> parsePixelSnapping(std::string_view name)
{
    std::string lower(name);
    for (char& ch : lower) {
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    for (PixelSnapping snapping : {PixelSnapping::Never, PixelSnapping::Always, PixelSnapping::Auto}) {
        if (lower == toString(snapping)) {
            return snapping;
        }
    }
    return std::nullopt;
}

const char* toString(PixelSnapping snapping)
{
    switch (snapping) {
    case PixelSnapping::Never:
        return "never";
    case PixelSnapping::Always:
        return "always";
    case PixelSnapping::Auto:
        return "auto";
    }
    return "auto";
}

Bitmap::Bitmap(BitmapDataPtr data, PixelSnapping snapping, bool smoothing)
    : m_data(std::move(data))
    , m_snapping(snapping)
    , m_smoothing(smoothing)
{
    if (m_data) {
        m_data->addViewer(this);
    }
}

Bitmap::~Bitmap()
{
    if (m_data) {
        m_data->removeViewer(this);
    }
}

void Bitmap::setBitmapData(BitmapDataPtr data)
{
    if (data == m_data) {
        return;
    }
    if (m_data) {
        m_data->removeViewer(this);
    }
    m_data = std::move(data);
    if (m_data) {
        m_data->addViewer(this);
    }
    markChanged();
}

void Bitmap::setPixelSnapping(PixelSnapping snapping)
{
    if (snapping != m_snapping) {
        m_snapping = snapping;
        markChanged();
    }
}

void Bitmap::setSmoothing(bool on)
{
    if (on != m_smoothing) {
        m_smoothing = on;
        markChanged();
    }
}

std::optional<Rectangle> Bitmap::contentBounds() const
{
    if (m_data == nullptr || m_data->isDisposed()) {
        return std::nullopt;
    }
    return m_data->rect();
}

bool Bitmap::hitTestContent(Point local) const
{
    const auto bounds = contentBounds();
    return bounds && bounds->contains(local);
}

void Bitmap::drawContent(RenderContext& context) const
{
    const BitmapDataPtr data = m_data;
    if (data == nullptr || data->isDisposed()) {
        return;
    }
    cairo_t* cr = context.cairo();
    cairo_save(cr);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const bool plain = m.xy == 0.0 && m.yx == 0.0;
    if (m_snapping == PixelSnapping::Always ||
        (m_snapping == PixelSnapping::Auto && plain && isNear(m.xx, 1.0) && isNear(m.yy, 1.0))) {
        m.x0 = std::round(m.x0);
        m.y0 = std::round(m.y0);
        cairo_set_matrix(cr, &m);
    }
    const bool translationOnly = plain && m.xx == 1.0 && m.yy == 1.0 && isIntegral(m.x0) && isIntegral(m.y0);
    cairo_set_source_surface(cr, data->surface(), 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    if (translationOnly) {
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    } else {
        cairo_filter_t filter = CAIRO_FILTER_NEAREST;
        if (m_smoothing && context.quality() != RenderQuality::Low) {
            filter = context.quality() == RenderQuality::Medium || context.quality() == RenderQuality::High
                         ? CAIRO_FILTER_BILINEAR
                         : CAIRO_FILTER_GOOD;
        }
        cairo_pattern_set_filter(pattern, filter);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        cairo_rectangle(cr, 0, 0, data->width(), data->height());
        cairo_clip(cr);
    }
    cairo_paint(cr);
    cairo_restore(cr);
}

} // namespace pf
