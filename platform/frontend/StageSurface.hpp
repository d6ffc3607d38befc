#pragma once

#include "platform/display/Rectangle.hpp"
#include "platform/render/DamageTracker.hpp"
#include "platform/render/Renderer.hpp"

#include <cairo.h>

#include <filesystem>
#include <vector>

namespace pf {

class Stage;

// The ARGB32 (premultiplied) cairo image the stage is drawn into, at the stage's size; both front ends use it.
// The image lies in memory of its own, or in memory it is given (a window's framebuffer). It is kept between frames:
// a render redraws only what changed since the last one, unless full redraws are forced. A render that leaves cairo
// in an error state is logged; the surface is made anew over the same memory and the next render redraws
// everything.
class StageSurface {
public:
    StageSurface() = default;
    ~StageSurface();
    StageSurface(const StageSurface&) = delete;
    StageSurface& operator=(const StageSurface&) = delete;

    // Draws on white what changed (everything when the surface is new or the stage size changed) and returns the
    // stage rectangles that were redrawn, which hold the changed pixels: none when nothing changed. A margin
    // around each is drawn too, and comes out as it was.
    std::vector<Rectangle> render(Stage& stage);
    // Draws the whole stage, whatever changed.
    void renderFull(Stage& stage);
    // Every render draws the whole stage.
    void setAlwaysFull(bool on) { m_alwaysFull = on; }
    bool isAlwaysFull() const { return m_alwaysFull; }
    // The next render draws the whole stage.
    void invalidate() { m_tracker.invalidate(); }
    // From now on draws into these pixels, width x height of them, one row every stride bytes (a multiple of 4),
    // 0xAARRGGBB in native order; null: into memory of its own again. Given memory is never freed here, and is
    // used only while the stage has that size. A change of memory, stride or size drops the image: the next
    // render draws everything; true then.
    bool drawInto(unsigned char* pixels, int stride, int width, int height);

    // After render(): the pixels, one row every stride() bytes.
    cairo_surface_t* surface() const { return m_surface; }
    const unsigned char* pixels() const;
    int stride() const;
    int width() const { return m_width; }
    int height() const { return m_height; }
    bool writePng(const std::filesystem::path& path) const;
    const Renderer& renderer() const { return m_renderer; }

private:
    // Makes the surface anew when it is missing, of another size or in an error state.
    void prepare(const Stage& stage);
    // A new surface of the stage's size, over the given memory when it fits.
    cairo_surface_t* makeSurface() const;
    void dropSurface();
    // After a failed render: logs it, makes the surface anew and draws it whole once more. False when the render
    // went well.
    bool recover(Stage& stage, cairo_status_t status);

    Renderer m_renderer;
    DamageTracker m_tracker;
    cairo_surface_t* m_surface = nullptr;
    unsigned char* m_given = nullptr;
    int m_givenStride = 0;
    int m_givenWidth = 0;
    int m_givenHeight = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_alwaysFull = false;
    bool m_failing = false;
};

} // namespace pf
