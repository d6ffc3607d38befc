#pragma once

#include "platform/display/ColorTransform.hpp"
#include "platform/display/Matrix.hpp"
#include "platform/display/Rectangle.hpp"
#include "platform/display/RenderQuality.hpp"

#include <cairo.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
    // Returns the first cairo error met (of the surface, or of a drawing context), or success.
    cairo_status_t renderStage(Stage& stage, cairo_surface_t* surface, std::uint32_t background = 0xFFFFFF);
    // The same inside the whole-pixel rectangles only, one pass each, the rest of the surface kept. Objects whose
    // recorded drawn area (see DamageTracker, which must have measured the stage just before) misses a rectangle
    // are skipped in its pass. The pixels inside are those a full redraw gives when each rectangle spans whole rows.
    cairo_status_t renderStageRegion(Stage& stage, cairo_surface_t* surface, const std::vector<Rectangle>& region,
                                     std::uint32_t background = 0xFFFFFF);

    // Rows drawn above and below a redrawn band and then put back: near a clip edge cairo's stroker cuts geometry
    // otherwise than without a clip, which changes a few pixels by a step or two.
    static constexpr int BandMargin = 32;

private:
    // The rows of outer that inner does not hold, put back on destruction.
    class SavedRows {
    public:
        SavedRows(cairo_surface_t* surface, const Rectangle& inner, const Rectangle& outer);
        ~SavedRows();
        SavedRows(const SavedRows&) = delete;
        SavedRows& operator=(const SavedRows&) = delete;

    private:
        struct Part {
            int firstRow;
            std::vector<unsigned char> bytes;
        };
        cairo_surface_t* m_surface;
        std::vector<Part> m_parts;
    };

    // Keeps the first error of a context about to go.
    void noteStatus(cairo_t* cr);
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
    // While set, objects whose recorded drawn area misses it are skipped (stage space, stage renders only).
    std::optional<Rectangle> m_cullTo;
    cairo_status_t m_status = CAIRO_STATUS_SUCCESS;
};

// Writes the surface as a PNG file.
bool writePng(cairo_surface_t* surface, const std::string& path);

} // namespace pf
