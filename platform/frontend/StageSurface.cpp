#include "platform/frontend/StageSurface.hpp"

#include "platform/core/Log.hpp"
#include "platform/display/Stage.hpp"

namespace pf {

StageSurface::~StageSurface()
{
    if (m_surface) {
        cairo_surface_destroy(m_surface);
    }
}

void StageSurface::render(Stage& stage)
{
    if (!m_surface || m_width != stage.stageWidth() || m_height != stage.stageHeight()) {
        if (m_surface) {
            cairo_surface_destroy(m_surface);
        }
        m_width = stage.stageWidth();
        m_height = stage.stageHeight();
        m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, m_width, m_height);
    }
    m_renderer.renderStage(stage, m_surface);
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
