/*
 * Draws a shared pixel buffer as a display object and keeps itself registered as a viewer of it,
 * so that a change to the pixels marks the object changed. The constructor, setter and destructor
 * keep that registration in step with the buffer held. Drawing first settles the device matrix,
 * snapped or not, and then picks one of two paths: a direct unfiltered paint for whole-pixel
 * translations, or a resampled paint through a clip for the rest.
 */
#include "platform/graphics/Bitmap.hpp"

#include "platform/render/RenderContext.hpp"
#include "platform/render/detail/SampleGrid.hpp"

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

// Paints the transformed image through its own rectangle, the image sampled on the sample grid.
void paintTransformed(cairo_t* cr, cairo_surface_t* image, const cairo_matrix_t& toDevice, cairo_filter_t filter)
{
    // Cairo's pattern matrix maps device to image, so the matrix is inverted; a scale of zero has
    // no inverse and draws nothing.
    cairo_matrix_t toImage = toDevice;
    if (cairo_matrix_invert(&toImage) != CAIRO_STATUS_SUCCESS) {
        return;
    }
    // The rectangle is laid down under the transform still in force, so the clip follows the
    // rotated or scaled image; the identity set afterwards leaves the pattern matrix alone to
    // place the pixels. The caller's save and restore undo both.
    cairo_rectangle(cr, 0, 0, cairo_image_surface_get_width(image), cairo_image_surface_get_height(image));
    cairo_clip(cr);
    cairo_identity_matrix(cr);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image);
    const cairo_matrix_t grid = detail::onSampleGrid(toImage);
    cairo_pattern_set_matrix(pattern, &grid);
    cairo_pattern_set_filter(pattern, filter);
    // Padding repeats the border pixels, so filtering at the edges does not blend in transparency
    // from outside the image.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
    cairo_paint(cr);
}

} // namespace

std::optional<PixelSnapping> parsePixelSnapping(std::string_view name)
{
    std::string lower(name);
    for (char& ch : lower) {
        // tolower needs an unsigned char value; a negative char would be undefined.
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
    // The buffer keeps a raw pointer to this object, so the destructor must take it out again.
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
        // Auto at scale 1.0005 and origin 10.4 snaps to 10, yet still takes the resampled path
        // below, because the direct one asks for a scale of exactly 1.
        m.x0 = std::round(m.x0);
        m.y0 = std::round(m.y0);
        cairo_set_matrix(cr, &m);
    }
    const bool translationOnly = plain && m.xx == 1.0 && m.yy == 1.0 && isIntegral(m.x0) && isIntegral(m.y0);
    if (translationOnly) {
        cairo_set_source_surface(cr, data->surface(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
    } else {
        cairo_filter_t filter = CAIRO_FILTER_NEAREST;
        if (m_smoothing && context.quality() != RenderQuality::Low) {
            filter = context.quality() == RenderQuality::Medium || context.quality() == RenderQuality::High
                         ? CAIRO_FILTER_BILINEAR
                         : CAIRO_FILTER_GOOD;
        }
        paintTransformed(cr, data->surface(), m, filter);
    }
    cairo_restore(cr);
}

} // namespace pf
