/*
 * Keeps one cairo image of the stage across frames and redraws the damaged parts of it. Each
 * render first lets prepare() replace an unfit surface, which also invalidates the tracker, then
 * draws what the tracker collects and passes the status to recover(). The tracker and the image
 * must stay in step: a new image with an old tracker would keep blank areas wherever nothing
 * changed.
 */
#include "platform/frontend/StageSurface.hpp"

#include "platform/core/Log.hpp"
#include "platform/display/Stage.hpp"

#include <string>

namespace pf {

StageSurface::~StageSurface()
{
    dropSurface();
}

void StageSurface::dropSurface()
{
    if (m_surface) {
        cairo_surface_destroy(m_surface);
        m_surface = nullptr;
    }
}

bool StageSurface::drawInto(unsigned char* pixels, int stride, int width, int height)
{
    if (!pixels) {
        // All null calls look alike this way, so repeating one reports no change.
        stride = width = height = 0;
    }
    if (pixels == m_given && stride == m_givenStride && width == m_givenWidth && height == m_givenHeight) {
        return false;
    }
    m_given = pixels;
    m_givenStride = stride;
    m_givenWidth = width;
    m_givenHeight = height;
    // The new surface is made by the next prepare(), which needs the stage's size. Until then
    // there are no pixels.
    dropSurface();
    return true;
}

void StageSurface::prepare(const Stage& stage)
{
    // Cairo errors stick to a surface, so a failed one has to be replaced, not reused.
    const bool usable = m_surface && cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS &&
                        m_width == stage.stageWidth() && m_height == stage.stageHeight();
    if (usable) {
        return;
    }
    dropSurface();
    m_width = stage.stageWidth();
    m_height = stage.stageHeight();
    m_surface = makeSurface();
    m_tracker.invalidate();
}

cairo_surface_t* StageSurface::makeSurface() const
{
    if (m_given && m_givenWidth == m_width && m_givenHeight == m_height) {
        // Cairo does not copy the given memory, so it must outlive this surface or be replaced
        // through drawInto() first.
        return cairo_image_surface_create_for_data(m_given, CAIRO_FORMAT_ARGB32, m_width, m_height, m_givenStride);
    }
    return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, m_width, m_height);
}

std::vector<Rectangle> StageSurface::render(Stage& stage)
{
    prepare(stage);
    if (m_alwaysFull) {
        m_tracker.invalidate();
    }
    const std::vector<Rectangle> damage = m_tracker.collect(stage);
    // After a recovery the whole image was redrawn, so the whole stage is reported in place of the
    // smaller damage.
    if (!damage.empty() && recover(stage, m_renderer.renderStageRegion(stage, m_surface, damage))) {
        return {{0, 0, static_cast<double>(m_width), static_cast<double>(m_height)}};
    }
    return damage;
}

void StageSurface::renderFull(Stage& stage)
{
    prepare(stage);
    recover(stage, m_renderer.renderStage(stage, m_surface));
}

bool StageSurface::recover(Stage& stage, cairo_status_t status)
{
    if (status == CAIRO_STATUS_SUCCESS) {
        m_failing = false;
        return false;
    }
    // A lasting fault is logged once, until a frame draws well again.
    log(m_failing ? Level::Debug : Level::Error, "frontend",
        std::string("drawing the stage failed (") + cairo_status_to_string(status) +
            "): the frame is drawn again on a new surface");
    m_failing = true;
    dropSurface();
    prepare(stage);
    // If the second try fails too, a fresh surface is left for the next frame, which draws
    // everything because prepare() invalidated the tracker.
    if (m_renderer.renderStage(stage, m_surface) != CAIRO_STATUS_SUCCESS) {
        dropSurface();
        prepare(stage);
    }
    return true;
}

const unsigned char* StageSurface::pixels() const
{
    return m_surface ? cairo_image_surface_get_data(m_surface) : nullptr;
}

int StageSurface::stride() const
{
    return m_surface ? cairo_image_surface_get_stride(m_surface) : 0;
}

bool StageSurface::writePng(const std::filesystem::path& path) const
{
    if (!m_surface) {
        return false;
    }
    if (!pf::writePng(m_surface, path.string())) {
        log(Level::Error, "frontend", "cannot write the PNG file \"" + path.string() + "\"");
        return false;
    }
    return true;
}

} // namespace pf
