#pragma once

#include "platform/display/ColorTransform.hpp"
#include "platform/display/Matrix.hpp"
#include "platform/display/Rectangle.hpp"
#include "platform/display/RenderQuality.hpp"

#include <cairo.h>

#include <cstdint>
#include <optional>
#include <string>

namespace pf {

class DisplayObject;
class Graphics;
class Stage;

// Draws a display tree with cairo: children in index order; hidden objects, masks and alpha-0 objects skipped.
// Alpha goes through groups; colour transforms are applied to vector colours, and to the pixels of other content;
// filters run in software on an offscreen surface grown by their reach; a mask's filled geometry (shown or not)
// clips the object it masks.
class Renderer {
public:
    // Draws root's content and subtree through `base` (in place of root's own transform, alpha and colour
    // transform) on top of the target's current transform. Root is drawn even when hidden; its filters apply.
    void render(const DisplayObject& root, cairo_t* target, const Matrix& base, RenderQuality quality,
                const ColorTransform& colorTransform = {});
    // Clears the surface to the background (0xRRGGBB) and draws the stage's children at the stage's quality.
    void renderStage(Stage& stage, cairo_surface_t* surface, std::uint32_t background = 0xFFFFFF);

private:
    void drawNode(const DisplayObject& object, cairo_t* cr, const Matrix& toDevice, const ColorTransform& ct,
                  bool isRoot);
    void drawBody(const DisplayObject& object, cairo_t* cr, const Matrix& toDevice, const ColorTransform& ct);
    void drawContent(const DisplayObject& object, cairo_t* cr, const Matrix& toDevice, const ColorTransform& ct);
    void drawGraphics(const Graphics& graphics, cairo_t* cr, const Matrix& toDevice, const ColorTransform& ct,
                      bool asMask);
    void drawMaskNode(const DisplayObject& object, cairo_t* cr, const Matrix& toDevice, bool isRoot);
    cairo_pattern_t* renderMask(const DisplayObject& mask, cairo_t* cr, const Matrix& toDevice);
    cairo_surface_t* renderFiltered(const DisplayObject& object, cairo_t* cr, const Matrix& toDevice,
                                    const ColorTransform& ct, int& x, int& y);
    // What the subtree covers in device space, descendants' filters included (own ones when asked).
    std::optional<Rectangle> drawnExtent(const DisplayObject& object, const Matrix& toDevice, bool ownFilters) const;

    RenderQuality m_quality = RenderQuality::High;
};

// Writes the surface as a PNG file.
bool writePng(cairo_surface_t* surface, const std::string& path);

} // namespace pf
