#pragma once

#include "platform/render/Renderer.hpp"

#include <cairo.h>

#include <filesystem>

namespace pf {

class Stage;

// The ARGB32 (premultiplied) cairo image the stage is drawn into, at the stage's size; both front ends use it.
class StageSurface {
public:
    StageSurface() = default;
    ~StageSurface();
    StageSurface(const StageSurface&) = delete;
    StageSurface& operator=(const StageSurface&) = delete;

    // Draws the stage on white, making the surface anew when the stage size changed.
    void render(Stage& stage);
    // After render(): the pixels, one row every stride() bytes.
    cairo_surface_t* surface() const { return m_surface; }
    const unsigned char* pixels() const;
    int stride() const;
    int width() const { return m_width; }
    int height() const { return m_height; }
    bool writePng(const std::filesystem::path& path) const;

private:
    Renderer m_renderer;
    cairo_surface_t* m_surface = nullptr;
    int m_width = 0;
    int m_height = 0;
};

} // namespace pf
