#pragma once

#include "platform/display/ColorTransform.hpp"
#include "platform/display/Matrix.hpp"
#include "platform/display/Rectangle.hpp"
#include "platform/display/RenderQuality.hpp"
#include "platform/render/Backdrops.hpp"
#include "platform/render/ShapeCache.hpp"
#include "platform/render/StrokeMasks.hpp"

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pf {

class DisplayObject;
class Graphics;
class RenderContext;
struct GraphicsPath;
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
    // and its margin are skipped in its pass; those drawn are clipped to whole rows. The pixels inside are those a
    // full redraw gives.
    cairo_status_t renderStageRegion(Stage& stage, cairo_surface_t* surface, const std::vector<Rectangle>& region,
                                     std::uint32_t background = 0xFFFFFF);

    // Pixels around a redrawn rectangle whose objects are drawn too, and rows above and below it drawn on a
    // scratch surface of which only the rectangle is kept: near a clip edge cairo's stroker cuts geometry otherwise
    // than without a clip, which changes a few pixels by a step or two.
    static constexpr int RegionMargin = 32;

    // Stage renders paint still shapes of many paths from pictures (see ShapeCache), of at most this many stages
    // of pixels in all.
    static constexpr int KeptPictureStages = 2;
    const ShapeCache& keptShapes() const { return m_shapes; }
    const Backdrops& backdrops() const { return m_backdrops; }
    const StrokeMasks& strokeMasks() const { return m_strokeMasks; }

private:
    using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

    // Draws one rectangle's pass on the scratch surface and copies the rectangle into the surface.
    void renderPass(Stage& stage, cairo_surface_t* surface, const Rectangle& asked, std::uint32_t background);
    // Draws the stage inside the clip over the kept rectangle (the pixels the pass is for) filled with the
    // background.
    void drawPass(Stage& stage, cairo_surface_t* target, const Rectangle& clip, const Rectangle& kept,
                  std::uint32_t background);
    // In a pass, paints the pictures held back at its start, or fills the kept rectangle with the background, unless
    // done: called before anything else is painted on the pass's target, and never while a group is open on it.
    void fillBackground();
    // Whether, in the pass keeping `kept`, every paint of the subtree that a clip could change lies within it: the
    // pictures of still shapes do not count, nor paints of no alpha; filters and masks do not pass.
    bool paintsWithin(const DisplayObject& object, const Matrix& parentToDevice, const ColorTransform& parentCt,
                      const Rectangle& kept, const Rectangle& stageArea, bool isRoot) const;
    // Where a still shape's picture lies on the stage; none when the shape is drawn directly.
    static std::optional<Rectangle> pictureArea(const DisplayObject& object, const Matrix& toDevice,
                                                const Rectangle& stageArea);
    // In a pass on the scratch surface, outside groups, the clip for a paint a clip can change over `area`: the
    // pass's rows grown to all the area's rows on the stage, when it reaches past them (none otherwise). Where a
    // clip's edge crosses a path, cairo rasterises its edges otherwise, which changes pixels far inside the clip
    // (seen 52 rows); a path drawn whole within its clip comes out as in a full redraw.
    std::optional<Rectangle> widenedClip(const Rectangle& area) const;
    // The same for a path drawn on `cr`: none unless cr is the pass's target and a clip can change what the path
    // paints.
    std::optional<Rectangle> widenedClip(cairo_t* cr, const GraphicsPath& path, const Matrix& toDevice,
                                         const RenderContext& context) const;
    // Whether paints may be drawn within a widened clip: in a pass on the scratch surface, outside groups.
    bool widensClips() const;
    // A surface of the stage's size for the passes of partial redraws, kept from frame to frame.
    cairo_surface_t* scratchLike(cairo_surface_t* surface);

    // Keeps the first error of a context about to go.
    void noteStatus(cairo_t* cr);
    void drawNode(const DisplayObject& object, cairo_t* cr, const Matrix& toDevice, const ColorTransform& ct,
                  bool isRoot);
    void drawBody(const DisplayObject& object, cairo_t* cr, const Matrix& toDevice, const ColorTransform& ct);
    // Paints the object's shape from its picture when it is still and costly; false when it is to be drawn.
    bool drawKeptShape(const DisplayObject& object, const Graphics& graphics, cairo_t* cr, const Matrix& toDevice,
                       const ColorTransform& ct);
    void drawContent(const DisplayObject& object, cairo_t* cr, const Matrix& toDevice, const ColorTransform& ct);
    void drawGraphics(const Graphics& graphics, cairo_t* cr, const Matrix& toDevice, const ColorTransform& ct,
                      bool asMask);
    // Strokes the path, which cr holds (added through `toDevice`) with its colour set, in one composite through a
    // coverage mask, kept for when the path comes back under the same matrix. False when it cannot.
    bool strokeThroughMask(cairo_t* cr, const Graphics& graphics, const GraphicsPath& path, const Matrix& toDevice);
    void drawMaskNode(const DisplayObject& object, cairo_t* cr, const Matrix& toDevice, bool isRoot);
    cairo_pattern_t* renderMask(const DisplayObject& mask, cairo_t* cr, const Matrix& toDevice);
    cairo_surface_t* renderFiltered(const DisplayObject& object, cairo_t* cr, const Matrix& toDevice,
                                    const ColorTransform& ct, int& x, int& y);
    // What the subtree covers in device space (see contentArea), descendants' filters included (own ones when
    // asked).
    std::optional<Rectangle> drawnExtent(const DisplayObject& object, const Matrix& toDevice, bool ownFilters) const;

    RenderQuality m_quality = RenderQuality::High;
    // While set, objects whose recorded drawn area misses it are skipped (stage space, stage renders only).
    std::optional<Rectangle> m_cullTo;
    cairo_status_t m_status = CAIRO_STATUS_SUCCESS;
    // A pass of a stage render, in device space: the stage's rectangle and the pixels the pass keeps, which are
    // filled with the background just before the first paint (unless that paint covers them all).
    struct StagePass {
        Rectangle stage;
        // What the pass is clipped to: the kept pixels, or on the scratch surface, their rows and the margin's.
        Rectangle clip;
        Rectangle kept;
        cairo_t* target = nullptr;
        std::uint32_t background = 0;
        bool filled = false;
        // Pictures painted first, the first opaque over all the kept pixels, held back to be painted as one.
        std::vector<Backdrops::Layer> run;
    };
    // While set, shapes may be painted from pictures.
    std::optional<StagePass> m_pass;
    // Groups open on the pass's target, whose own clip holds what is drawn in them.
    int m_openGroups = 0;
    ShapeCache m_shapes;
    Backdrops m_backdrops;
    StrokeMasks m_strokeMasks;
    SurfacePtr m_scratch{nullptr, &cairo_surface_destroy};
};

// Writes the surface as a PNG file.
bool writePng(cairo_surface_t* surface, const std::string& path);

} // namespace pf
