#include "platform/frontend/StageSurface.hpp"

#include "platform/core/Log.hpp"
#include "platform/display/Stage.hpp"

#include <string>

namespace pf {

StageSurface::~StageSurface()
{
    if (m_surface) {
        cairo_surface_destroy(m_surface);
    }
}

void StageSurface::prepare(const Stage& stage)
{
    const bool usable = m_surface && cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS &&
                        m_width == stage.stageWidth() && m_height == stage.stageHeight();
    if (usable) {
        return;
    }
    if (m_surface) {
        cairo_surface_destroy(m_surface);
    }
    m_width = stage.stageWidth();
    m_height = stage.stageHeight();
    m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, m_width, m_height);
    m_tracker.invalidate();
}

std::vector<Rectangle> StageSurface::render(Stage& stage)
{
    prepare(stage);
    if (m_alwaysFull) {
        m_tracker.invalidate();
    }
    const std::vector<Rectangle> damage = m_tracker.collect(stage);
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
    cairo_surface_destroy(m_surface);
    m_surface = nullptr;
    prepare(stage);
    if (m_renderer.renderStage(stage, m_surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(m_surface);
        m_surface = nullptr;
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
