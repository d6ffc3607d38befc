/*
 * Walks a display tree and paints it with cairo, either whole or one rectangle at a time.
 * renderStageRegion runs a pass for each rectangle, and a pass goes from drawPass through render
 * to drawNode, which draws an object's body directly, folds its alpha into the colours, or builds
 * it offscreen for filters, masks and translucency. The drawing methods share the current pass
 * (m_pass), the culling area (m_cullTo) and the count of open groups. The background is filled
 * late, so a step about to paint into the pass calls fillBackground first, unless an opaque
 * picture takes the background's place.
 */
#include "platform/render/Renderer.hpp"

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/display/Stage.hpp"
#include "platform/graphics/detail/Pixels.hpp"
#include "platform/render/DrawnArea.hpp"
#include "platform/render/FilterRenderer.hpp"
#include "platform/render/FoldedAlpha.hpp"
#include "platform/render/RenderContext.hpp"
#include "platform/render/detail/SampleGrid.hpp"
#include "platform/render/detail/ShownChildren.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace pf {
namespace {

// The rectangle with the margin on all four sides, within the surface.
Rectangle withMargin(const Rectangle& r, const Rectangle& whole)
{
    const double margin = Renderer::RegionMargin;
    return Rectangle{r.x - margin, r.y - margin, r.width + 2 * margin, r.height + 2 * margin}.intersection(whole);
}

// Offscreen surfaces never exceed this many pixels a side.
constexpr double MaxSurfaceSide = 8192.0;
// Device pixels a flattened curve may stray from the true one (cairo's default 0.1 costs twice the time).
constexpr double CurveTolerance = 0.3;

cairo_matrix_t toCairo(const Matrix& m)
{
    // cairo_matrix_init takes xx, yx, xy, yy, x0, y0, which is the order a, b, c, d, tx, ty.
    cairo_matrix_t out;
    cairo_matrix_init(&out, m.a, m.b, m.c, m.d, m.tx, m.ty);
    return out;
}

void setMatrix(cairo_t* cr, const Matrix& m)
{
    const cairo_matrix_t cm = toCairo(m);
    cairo_set_matrix(cr, &cm);
}

cairo_antialias_t antialiasFor(RenderQuality quality)
{
    // The null cairo context is not touched, since antialias() looks at the quality alone.
    return RenderContext(nullptr, quality, {}).antialias();
}

Rectangle inflate(const Rectangle& r, double left, double top, double right, double bottom)
{
    return {r.x - left, r.y - top, r.width + left + right, r.height + top + bottom};
}

// The integer pixel rectangle holding r.
Rectangle roundOut(const Rectangle& r)
{
    // The far edges are rounded up, not the size: x 1.2 with width 2 ends at 3.2, so the result
    // runs from 1 to 4 and is 3 wide.
    const double x0 = std::floor(r.x);
    const double y0 = std::floor(r.y);
    return {x0, y0, std::ceil(r.right()) - x0, std::ceil(r.bottom()) - y0};
}

// The current clip in device space (a huge rectangle when unbounded).
Rectangle deviceClip(cairo_t* cr)
{
    // cairo reports clip extents in user space, so the transform is set aside while asking.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    cairo_restore(cr);
    return {x1, y1, x2 - x1, y2 - y1};
}

void add(FilterInsets& total, const FilterInsets& more)
{
    total.left += more.left;
    total.top += more.top;
    total.right += more.right;
    total.bottom += more.bottom;
}

void clipToDevice(cairo_t* cr, const Rectangle& r)
{
    // The rectangle becomes device coordinates as it is added, and cairo_save does not cover the
    // path, so it survives the restore. The clip has to come after the restore, which would undo
    // it otherwise. The current path must be empty on entry, as the rectangle is appended to it;
    // cairo_clip leaves it empty again.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_restore(cr);
    cairo_clip(cr);
}

// Applies the colour transform to every pixel with some alpha (straight colours, then premultiplied back).
void transformPixels(cairo_surface_t* surface, const ColorTransform& ct)
{
    // Pixels are edited in memory as 32-bit words, which needs an ARGB32 image; other surfaces
    // keep the colours they were drawn with.
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        return;
    }
    // cairo wants pending drawing flushed before its pixels are touched directly, and the surface
    // marked dirty afterwards.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride);
        for (int x = 0; x < width; ++x) {
            // A premultiplied pixel without alpha is zero, so untouched parts of the surface stay
            // transparent even when the transform has an alpha offset.
            if (row[x] != 0) {
                row[x] = detail::premultiply(ct.apply(detail::unpremultiply(row[x])));
            }
        }
    }
    cairo_surface_mark_dirty(surface);
}

// Cairo paints the first drawing on a surface it knows to be clear in a way of its own, which rounds a step apart
// from drawing over transparent pixels. What a group gets first depends on what the pass culls, so a group is
// marked as drawn on before its content: a transparent pixel saturated over its first pixel.
void markDrawnOn(cairo_t* cr)
{
    const Rectangle clip = deviceClip(cr);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SATURATE);
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    // The pixel is the top left one of the clip, as a fill outside the clip would not reach the
    // surface. A transparent source adds nothing to it, so its value stays.
    cairo_rectangle(cr, std::floor(clip.x), std::floor(clip.y), 1, 1);
    cairo_fill(cr);
    cairo_restore(cr);
}

void addPath(cairo_t* cr, const GraphicsPath& path)
{
    cairo_new_path(cr);
    // Tracks the last end point, because a quadratic curve is given without its start.
    Point pen{};
    for (const PathCommand& command : path.commands) {
        const Point* p = command.points;
        switch (command.kind) {
        case PathCommand::Kind::MoveTo:
            cairo_move_to(cr, p[0].x, p[0].y);
            pen = p[0];
            break;
        case PathCommand::Kind::LineTo:
            cairo_line_to(cr, p[0].x, p[0].y);
            pen = p[0];
            break;
        case PathCommand::Kind::CurveTo: {
            // cairo knows cubic curves only, so the quadratic is raised a degree: each control
            // point lies two thirds of the way from an end to the single control point. From (0,0)
            // by (30,60) to (60,0) they are (20,40) and (40,40), which traces the same curve.
            const Point c1{pen.x + 2.0 / 3.0 * (p[0].x - pen.x), pen.y + 2.0 / 3.0 * (p[0].y - pen.y)};
            const Point c2{p[1].x + 2.0 / 3.0 * (p[0].x - p[1].x), p[1].y + 2.0 / 3.0 * (p[0].y - p[1].y)};
            cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, p[1].x, p[1].y);
            pen = p[1];
            break;
        }
        case PathCommand::Kind::CubicTo:
            cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
            pen = p[2];
            break;
        }
    }
}

// Gradient boxes span -819.2..819.2 before their matrix.
constexpr double GradientHalf = 819.2;

// The gradient's pattern in device space: its matrix on the sample grid, so that a clip does not move it.
cairo_pattern_t* gradientPattern(const GradientStyle& g, const Matrix& toDevice, const ColorTransform& ct, bool opaque)
{
    const Matrix gradientToDevice = g.matrix.concat(toDevice);
    // A flattened gradient has no inverse to look colours up with. The null result makes
    // drawGraphics leave the path unfilled, though it may still be stroked.
    if (!g.matrix.isInvertible() || !gradientToDevice.isInvertible()) {
        return nullptr;
    }
    cairo_pattern_t* pattern = nullptr;
    if (g.type == GradientType::Linear) {
        pattern = cairo_pattern_create_linear(-GradientHalf, 0, GradientHalf, 0);
    } else {
        // The ratio moves the inner circle, of radius 0, along the x axis: 0.5 puts it at 409.6.
        // Beyond -1..1 it would leave the outer circle; a non-finite ratio means the centre.
        const double focal = std::clamp(std::isfinite(g.focalPointRatio) ? g.focalPointRatio : 0.0, -1.0, 1.0);
        pattern = cairo_pattern_create_radial(focal * GradientHalf, 0, 0, 0, 0, GradientHalf);
    }
    // The shortest list decides: three colours and three alphas with two ratios give two stops.
    const std::size_t count = std::min({g.colors.size(), g.alphas.size(), g.ratios.size()});
    RenderContext colours(nullptr, RenderQuality::High, ct);
    for (std::size_t i = 0; i < count; ++i) {
        const double ratio = std::isfinite(g.ratios[i]) ? std::clamp(g.ratios[i] / 255.0, 0.0, 1.0) : 0.0;
        // When opaque is set, as for masks, each stop gets alpha 1, so the gradient covers the
        // shape whatever its alphas are.
        const double alpha = opaque ? 1.0 : (std::isfinite(g.alphas[i]) ? std::clamp(g.alphas[i], 0.0, 1.0) : 1.0);
        const auto [r, gr, b, a] = colours.transformColor(g.colors[i], alpha);
        cairo_pattern_add_color_stop_rgba(pattern, ratio, r, gr, b, opaque ? 1.0 : a);
    }
    switch (g.spread) {
    case SpreadMethod::Pad:
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        break;
    case SpreadMethod::Reflect:
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REFLECT);
        break;
    case SpreadMethod::Repeat:
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        break;
    }
    // A cairo pattern matrix maps from the space being painted to the pattern, so the inverse is
    // needed here. It starts from device space, which is why the pattern has to be set through
    // setDeviceSource.
    const cairo_matrix_t inverse = detail::onSampleGrid(toCairo(gradientToDevice.inverted()));
    cairo_pattern_set_matrix(pattern, &inverse);
    return pattern;
}

// Sets a pattern whose matrix maps device space, whatever the current transform.
void setDeviceSource(cairo_t* cr, cairo_pattern_t* pattern)
{
    // cairo ties a pattern to the transform in force when it becomes the source, and later changes
    // of the transform do not move it. The user transform can therefore be put back at once, which
    // keeps the pen width of a following stroke in local units.
    cairo_matrix_t user;
    cairo_get_matrix(cr, &user);
    cairo_identity_matrix(cr);
    cairo_set_source(cr, pattern);
    cairo_set_matrix(cr, &user);
}

cairo_line_cap_t capOf(CapsStyle caps)
{
    switch (caps) {
    case CapsStyle::None:
        return CAIRO_LINE_CAP_BUTT;
    case CapsStyle::Square:
        return CAIRO_LINE_CAP_SQUARE;
    case CapsStyle::Round:
        break;
    }
    // Round ends here, as does a value outside the enumeration.
    return CAIRO_LINE_CAP_ROUND;
}

cairo_line_join_t joinOf(JointStyle joints)
{
    switch (joints) {
    case JointStyle::Bevel:
        return CAIRO_LINE_JOIN_BEVEL;
    case JointStyle::Miter:
        return CAIRO_LINE_JOIN_MITER;
    case JointStyle::Round:
        break;
    }
    return CAIRO_LINE_JOIN_ROUND;
}

// A solid colour of no alpha paints nothing (a mask takes the filled shape whatever its alpha).
bool fills(const GraphicsPath& path, const RenderContext& context, bool asMask)
{
    // A gradient counts as painting without a look at the alphas of its stops.
    return path.fill.kind == FillStyle::Kind::Gradient ||
           (path.fill.kind == FillStyle::Kind::Solid &&
            (asMask || context.transformColor(path.fill.color, path.fill.alpha)[3] > 0.0));
}

bool strokes(const GraphicsPath& path, const RenderContext& context)
{
    // The alpha is taken after the colour transform: a line of alpha 0 is still stroked under an
    // alpha offset of 255, which brings it to 1.
    return path.line.hasStroke() && context.transformColor(path.line.color, path.line.alpha)[3] > 0.0;
}

// Unantialiased translucent strokes go through a coverage mask of their own, composited once: cairo composites
// each of their spans apart otherwise. Masks hold at most this many pixels.
constexpr double MaxStrokeMaskPixels = 512.0 * 512.0;

// The whole device pixels the stroke of the current path may touch, when few enough for a mask: the path's extents
// grown by how far the pen reaches from it (half the width; further at miter tips and square-cap corners).
std::optional<Rectangle> strokeMaskArea(cairo_t* cr, const LineStyle& line, const Matrix& toDevice)
{
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    // The path was built in local space, but its extents are wanted in device pixels, so they are
    // read with the transform set aside.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    cairo_restore(cr);
    const double pen = line.thickness / 2 * penReach(line);
    const double skewed = skewedMiterReach(line, toDevice);
    // A round pen becomes an ellipse under the transform, and hypot(a, c) is how far a unit circle
    // reaches along x, hypot(b, d) along y. A line of thickness 4 at scale 3 with a pen reach of 1
    // grows the box by 2 * 3 + 1 = 7 pixels a side, unless the skewed miter reach is larger.
    const double dx = std::max(pen * std::hypot(toDevice.a, toDevice.c), skewed) + 1;
    const double dy = std::max(pen * std::hypot(toDevice.b, toDevice.d), skewed) + 1;
    const Rectangle area = roundOut({x1 - dx, y1 - dy, x2 - x1 + 2 * dx, y2 - y1 + 2 * dy});
    // The finite test is needed besides the size test, because a NaN area compares false with the
    // limit and would pass. An area of 1024 by 256 pixels is just at the limit and still gets a
    // mask.
    if (!std::isfinite(area.width * area.height) || area.isEmpty() || area.width * area.height > MaxStrokeMaskPixels) {
        return std::nullopt;
    }
    return area;
}

// Whether each subpath runs along the device's axes only, its closing side included: cairo fills such a path
// as boxes, which any clip cuts exactly.
bool isAxisAligned(const GraphicsPath& path, const Matrix& toDevice)
{
    // Turned or skewed paths are refused outright, even a quarter turn that would keep the sides
    // on the axes; the cost is that they are treated as depending on the clip.
    if (toDevice.b != 0.0 || toDevice.c != 0.0) {
        return false;
    }
    auto along = [](Point from, Point to) { return from.x == to.x || from.y == to.y; };
    Point start{};
    Point pen{};
    for (const PathCommand& command : path.commands) {
        if (command.kind == PathCommand::Kind::MoveTo) {
            // A new subpath ends the one before, whose implied closing side runs from pen to
            // start. For (0,0), (10,0), (10,10) that side is diagonal, so the path is refused.
            // Before the first MoveTo both points are equal and the test passes.
            if (!along(pen, start)) {
                return false;
            }
            start = pen = command.points[0];
        } else if (command.kind == PathCommand::Kind::LineTo && along(pen, command.points[0])) {
            pen = command.points[0];
        } else {
            return false;
        }
    }
    // The last subpath has no MoveTo after it, so its closing side is tested here.
    return along(pen, start);
}

// Whether a clip can change what the path paints: a stroke, a fill off the axes or a gradient (computed along each
// row from where the painted area starts, which a clip moves).
bool paintsClipDependently(const GraphicsPath& path, const Matrix& toDevice, const RenderContext& context)
{
    if (path.commands.empty()) {
        return false;
    }
    return strokes(path, context) || (fills(path, context, false) &&
                                      (path.fill.kind == FillStyle::Kind::Gradient || !isAxisAligned(path, toDevice)));
}

// Whether the shape paints a path whose pixels a clip could change.
bool paintsClipDependently(const Graphics& graphics, const Matrix& toDevice, const ColorTransform& ct)
{
    // The context serves only to run colours through the transform, so it needs no cairo target
    // and its quality plays no part.
    const RenderContext context(nullptr, RenderQuality::High, ct);
    return std::ranges::any_of(
        graphics.paths(), [&](const GraphicsPath& path) { return paintsClipDependently(path, toDevice, context); });
}

// Whether the object's alpha can go into its colours instead of a group: what it draws is one paint, which
// blends once either way.
bool foldsAlpha(const DisplayObject& object, const ColorTransform& ct)
{
    // makesOnePaint looks at the transforms within the subtree, so the accumulated one, with the
    // ancestors' share, is tested here. With a multiplier of 2 the order would matter: an opaque
    // paint clamped to 1 and then faded by 0.5 gives 0.5, but folding gives 2 * 0.5 = 1.
    return keepsAlphaInRange(ct) && makesOnePaint(object);
}

ColorTransform withAlpha(const ColorTransform& ct, double alpha)
{
    // The fade is applied after ct: a multiplier of 0.8 with alpha 0.5 becomes 0.4.
    ColorTransform faded;
    faded.alphaMultiplier = alpha;
    return ct.concat(faded);
}

} // namespace

void Renderer::render(const DisplayObject& root, cairo_t* target, const Matrix& base, RenderQuality quality,
                      const ColorTransform& colorTransform)
{
    m_quality = quality;
    cairo_save(target);
    cairo_matrix_t current;
    cairo_get_matrix(target, &current);
    const Matrix targetMatrix{current.xx, current.yx, current.xy, current.yy, current.x0, current.y0};
    cairo_set_antialias(target, antialiasFor(quality));
    cairo_set_tolerance(target, CurveTolerance);
    // base is applied first, then the transform already on the target. Both go into one matrix
    // because the drawing code sets absolute device matrices and would otherwise lose the
    // caller's. As root, the object's own matrix, alpha, visibility, mask and colour transform are
    // passed over; base and colorTransform stand in for them.
    drawNode(root, target, base.concat(targetMatrix), colorTransform, true);
    cairo_restore(target);
}

cairo_status_t Renderer::renderStage(Stage& stage, cairo_surface_t* surface, std::uint32_t background)
{
    // The single rectangle equals the whole surface, so renderStageRegion draws it straight,
    // without culling or a scratch surface.
    return renderStageRegion(stage, surface,
                             {{0, 0, static_cast<double>(cairo_image_surface_get_width(surface)),
                               static_cast<double>(cairo_image_surface_get_height(surface))}},
                             background);
}

cairo_status_t Renderer::renderStageRegion(Stage& stage, cairo_surface_t* surface, const std::vector<Rectangle>& region,
                                           std::uint32_t background)
{
    m_status = cairo_surface_status(surface);
    // The caches hear of a new render once a call, not once a rectangle, so the passes of one call
    // count as the same render.
    m_shapes.startRender();
    m_backdrops.startRender();
    m_strokeMasks.startRender();
    const Rectangle whole{0, 0, static_cast<double>(cairo_image_surface_get_width(surface)),
                          static_cast<double>(cairo_image_surface_get_height(surface))};
    // One pass a rectangle, clipped to whole rows: a clip of several rectangles, or one that cuts rows, moves
    // where cairo cuts the edges of a path, which changes its pixels all along those edges.
    for (const Rectangle& asked : region) {
        // The first failure ends the loop, leaving the remaining rectangles as they were.
        if (m_status != CAIRO_STATUS_SUCCESS) {
            break;
        }
        if (asked == whole) {
            drawPass(stage, surface, whole, whole, background);
        } else {
            renderPass(stage, surface, asked, background);
        }
    }
    cairo_surface_flush(surface);
    if (m_status == CAIRO_STATUS_SUCCESS) {
        m_status = cairo_surface_status(surface);
    }
    return m_status;
}

void Renderer::renderPass(Stage& stage, cairo_surface_t* surface, const Rectangle& asked, std::uint32_t background)
{
    const Rectangle whole{0, 0, static_cast<double>(cairo_image_surface_get_width(surface)),
                          static_cast<double>(cairo_image_surface_get_height(surface))};
    // Culling goes by the asked rectangle plus a margin, so an object recorded just outside the
    // rectangle is still drawn.
    const Rectangle reach = withMargin(asked, whole);
    m_cullTo = reach;
    // render() sets the quality too, but paintsWithin runs before it and asks the shape cache for
    // pictures of this quality. It also reads m_cullTo, which must be set by now.
    m_quality = stage.quality();
    if (paintsWithin(stage, Matrix{}, {}, asked, whole, true)) {
        // No paint a clip could change crosses the rectangle's sides: the pass is drawn in place.
        drawPass(stage, surface, asked, asked, background);
        m_cullTo.reset();
        return;
    }
    // On failure scratchLike has noted the status, so the surface keeps its old pixels here and
    // the caller's loop stops.
    cairo_surface_t* scratch = scratchLike(surface);
    if (scratch == nullptr) {
        m_cullTo.reset();
        return;
    }
    // The clip spans full rows and the margin, but only the asked pixels are kept. On an 800 by
    // 600 surface with a margin of, say, 2, asking for x 100, y 50, 40 by 20 clips to x 0..800 and
    // y 48..72.
    drawPass(stage, scratch, {whole.x, reach.y, whole.width, reach.height}, asked, background);
    m_cullTo.reset();
    cairo_surface_flush(scratch);
    cairo_surface_flush(surface);
    // The surface may lie in memory with rows of its own length (a window's framebuffer).
    const auto fromStride = static_cast<std::size_t>(cairo_image_surface_get_stride(scratch));
    const auto toStride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
    const unsigned char* from = cairo_image_surface_get_data(scratch);
    unsigned char* to = cairo_image_surface_get_data(surface);
    // Pixels are 4 bytes, so x 100 and width 40 skip 400 bytes and copy 160 in each row. Nothing
    // is clamped here: the asked rectangle must have whole coordinates and lie inside the surface.
    const std::size_t left = std::size_t(asked.x) * 4;
    const std::size_t rowBytes = std::size_t(asked.width) * 4;
    for (int y = static_cast<int>(asked.top()); y < static_cast<int>(asked.bottom()); ++y) {
        const unsigned char* row = from + std::size_t(y) * fromStride + left;
        std::copy(row, row + rowBytes, to + std::size_t(y) * toStride + left);
    }
    cairo_surface_mark_dirty_rectangle(surface, static_cast<int>(asked.x), static_cast<int>(asked.y),
                                       static_cast<int>(asked.width), static_cast<int>(asked.height));
}

bool Renderer::paintsWithin(const DisplayObject& object, const Matrix& parentToDevice, const ColorTransform& parentCt,
                            const Rectangle& kept, const Rectangle& stageArea, bool isRoot) const
{
    // These are the tests by which drawNode skips an object, and the two must agree: an object
    // judged absent here but drawn there could be cut by the narrow clip. The alpha test is
    // negated so that NaN counts as invisible.
    if (!isRoot && (!object.visible() || object.isMask() || !(object.alpha() > 0.0) || !object.drawnArea() ||
                    !object.drawnArea()->intersects(*m_cullTo))) {
        return true;
    }
    const Matrix toDevice = isRoot ? parentToDevice : object.matrix().concat(parentToDevice);
    if (!toDevice.isInvertible()) {
        return true;
    }
    // Filters and masks go through offscreen pictures whose extent follows the clip, so they send
    // the pass to the scratch surface without a closer look.
    if (!isRoot && (!object.filterList().empty() || object.mask() != nullptr)) {
        return false;
    }
    const ColorTransform ct = isRoot ? parentCt : object.colorTransform().concat(parentCt);
    const Graphics* graphics = object.vectorGraphics();
    // Whether the object paints something that depends on the clip. A shape made of plain
    // axis-aligned boxes does not, so it may cross the sides of the rectangle.
    bool paints = drawsContent(object);
    if (graphics != nullptr && paintsClipDependently(*graphics, toDevice, ct)) {
        const auto picture = pictureArea(object, toDevice, stageArea);
        // A picture made in the pass could push out one counted on here.
        if (picture && !m_shapes.holds(object, toDevice, ct, m_quality, *picture)) {
            return false;
        }
        // A picture already held does not count, since it is placed at a whole-pixel offset and
        // comes out the same under a smaller clip.
        paints = paints || !picture;
    }
    if (paints && !kept.contains(*object.drawnArea())) {
        return false;
    }
    bool within = true;
    detail::forEachShownChild(object, [&](const DisplayObject& child) {
        // After the first failure the remaining children are passed by without being examined.
        within = within && paintsWithin(child, toDevice, ct, kept, stageArea, false);
    });
    return within;
}

std::optional<Rectangle> Renderer::pictureArea(const DisplayObject& object, const Matrix& toDevice,
                                               const Rectangle& stageArea)
{
    // paintsWithin and drawKeptShape both take the area from here, so the cache is asked about a
    // picture with the same rectangle it is later requested with.
    if (!ShapeCache::paintsFromPicture(object)) {
        return std::nullopt;
    }
    const auto extent = contentArea(object, toDevice);
    return extent ? std::optional(roundOut(*extent).intersection(stageArea)) : std::nullopt;
}

void Renderer::drawPass(Stage& stage, cairo_surface_t* target, const Rectangle& clip, const Rectangle& kept,
                        std::uint32_t background)
{
    cairo_t* cr = cairo_create(target);
    cairo_rectangle(cr, clip.x, clip.y, clip.width, clip.height);
    cairo_clip(cr);
    // The pass starts with no background and no pictures held back. The stage rectangle is taken
    // from the target's size, as clip and kept may be only part of it.
    m_pass = StagePass{{0, 0, static_cast<double>(cairo_image_surface_get_width(target)),
                        static_cast<double>(cairo_image_surface_get_height(target))},
                       clip,
                       kept,
                       cr,
                       background,
                       false,
                       {}};
    render(stage, cr, Matrix{}, stage.quality());
    // Paints pictures still held back at the end of the walk, and the background if nothing was
    // drawn. It needs m_pass and the cairo context, so it comes before both are let go.
    fillBackground();
    m_pass.reset();
    // Drawing errors stick to the cairo context and are lost with it, so they are collected before
    // it is destroyed.
    noteStatus(cr);
    cairo_destroy(cr);
}

void Renderer::fillBackground()
{
    // Without a pass, as in a plain render() or while a filtered object is drawn offscreen, there
    // is no background to fill. Within one, repeated calls are cheap: the run is emptied and the
    // fill happens once.
    if (!m_pass) {
        return;
    }
    if (!m_pass->run.empty()) {
        const Rectangle& stage = m_pass->stage;
        // The cap is one stage of 4-byte pixels, so 800 by 600 gives 1,920,000 bytes.
        const auto cap = static_cast<std::size_t>(stage.width * stage.height * 4);
        m_backdrops.paint(m_pass->target, m_pass->run, m_pass->kept, cap);
        m_pass->run.clear();
    }
    // A held-back run has already taken the place of the background and set this flag, so the
    // colour is not painted over it.
    if (m_pass->filled) {
        return;
    }
    m_pass->filled = true;
    cairo_t* cr = m_pass->target;
    const std::uint32_t background = m_pass->background;
    const Rectangle& kept = m_pass->kept;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(cr, ((background >> 16) & 0xFF) / 255.0, ((background >> 8) & 0xFF) / 255.0,
                         (background & 0xFF) / 255.0);
    // Only the kept pixels get the colour, even when the clip is larger: the rest of the scratch
    // surface is not copied out, so it may hold leftovers.
    cairo_rectangle(cr, kept.x, kept.y, kept.width, kept.height);
    cairo_fill(cr);
    cairo_restore(cr);
}

bool Renderer::widensClips() const
{
    // Clips may grow only when the pass draws into the scratch surface, shown by clip and kept
    // being different; drawn in place, a wider clip would change pixels outside the rectangle.
    // Inside an open group it gains nothing, since the group's surface was sized by the clip at
    // its start.
    return m_pass && !(m_pass->clip == m_pass->kept) && m_openGroups == 0;
}

std::optional<Rectangle> Renderer::widenedClip(cairo_t* cr, const GraphicsPath& path, const Matrix& toDevice,
                                               const RenderContext& context) const
{
    // A picture or mask being made has a cairo context of its own, in other coordinates than the
    // pass, so only the pass's target is considered.
    if (!widensClips() || cr != m_pass->target || !paintsClipDependently(path, toDevice, context)) {
        return std::nullopt;
    }
    const auto area = pathArea(path, toDevice);
    return area ? widenedClip(*area) : std::nullopt;
}

std::optional<Rectangle> Renderer::widenedClip(const Rectangle& area) const
{
    if (!widensClips()) {
        return std::nullopt;
    }
    const Rectangle& clip = m_pass->clip;
    // Only rows are added, as the clip already spans the full width. With clip rows 48..72 and an
    // area from 60.5 to 90.2, the result is 48..91; it stays within the stage. Null means that the
    // clip already holds the area's rows.
    const double top = std::max(std::min(clip.top(), std::floor(area.top())), m_pass->stage.top());
    const double bottom = std::min(std::max(clip.bottom(), std::ceil(area.bottom())), m_pass->stage.bottom());
    if (top >= clip.top() && bottom <= clip.bottom()) {
        return std::nullopt;
    }
    return Rectangle{clip.x, top, clip.width, bottom - top};
}

cairo_surface_t* Renderer::scratchLike(cairo_surface_t* surface)
{
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    // The scratch surface is reused while the size stays the same, and it is not cleared between
    // passes; each pass paints its own background over the kept pixels.
    if (!m_scratch || cairo_image_surface_get_width(m_scratch.get()) != width ||
        cairo_image_surface_get_height(m_scratch.get()) != height) {
        m_scratch.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    }
    if (cairo_surface_status(m_scratch.get()) != CAIRO_STATUS_SUCCESS) {
        m_status = cairo_surface_status(m_scratch.get());
        // A failed surface is dropped, so the next call tries to create one again.
        m_scratch.reset();
        return nullptr;
    }
    return m_scratch.get();
}

void Renderer::noteStatus(cairo_t* cr)
{
    // The first error is the one reported; later ones do not overwrite it.
    if (m_status == CAIRO_STATUS_SUCCESS) {
        m_status = cairo_status(cr);
    }
}

void Renderer::drawNode(const DisplayObject& object, cairo_t* cr, const Matrix& parentToDevice,
                        const ColorTransform& parentCt, bool isRoot)
{
    // Masks are drawn where they are used, through renderMask, and not as objects of their own.
    // The negated comparison also skips a NaN alpha.
    if (!isRoot && (!object.visible() || object.isMask() || !(object.alpha() > 0.0))) {
        return;
    }
    // While culling, an object without a recorded area is taken to draw nothing. The whole subtree
    // is skipped with it.
    if (m_cullTo && !isRoot && (!object.drawnArea() || !object.drawnArea()->intersects(*m_cullTo))) {
        return;
    }
    const Matrix toDevice = isRoot ? parentToDevice : object.matrix().concat(parentToDevice);
    // A scale of 0, for example, leaves no area to paint and no inverse for the steps below.
    if (!toDevice.isInvertible()) {
        return;
    }
    const ColorTransform ct = isRoot ? parentCt : object.colorTransform().concat(parentCt);
    const double alpha = isRoot ? 1.0 : std::min(object.alpha(), 1.0);
    const DisplayObject* mask = isRoot ? nullptr : object.mask().get();
    const bool filtered = !object.filterList().empty();
    if (!filtered && mask == nullptr && alpha >= 1.0) {
        drawBody(object, cr, toDevice, ct);
        return;
    }
    // One paint blends the same with the alpha in its colour, which saves the offscreen group that
    // overlapping paints need to fade as one.
    if (!filtered && mask == nullptr && foldsAlpha(object, ct)) {
        drawBody(object, cr, toDevice, withAlpha(ct, alpha));
        return;
    }

    // This has to come before the group is pushed. The pass paints through the same cairo context,
    // so a background filled later would land in the group and be faded or masked with it.
    fillBackground();
    cairo_save(cr);
    if (const auto widened = object.drawnArea() ? widenedClip(*object.drawnArea()) : std::nullopt) {
        // A cairo clip can only shrink, so the old one is dropped before the taller one is set.
        // The surrounding save brings it back at the end.
        cairo_reset_clip(cr);
        clipToDevice(cr, *widened);
    }
    cairo_pattern_t* content = nullptr;
    if (filtered) {
        int x = 0;
        int y = 0;
        cairo_surface_t* surface = renderFiltered(object, cr, toDevice, ct, x, y);
        if (surface != nullptr) {
            content = cairo_pattern_create_for_surface(surface);
            cairo_matrix_t shift;
            // The pattern matrix leads from device pixels to the surface: with x = 100, device
            // column 120 reads surface column 20.
            cairo_matrix_init_translate(&shift, -x, -y);
            cairo_pattern_set_matrix(content, &shift);
            // The pattern holds a reference of its own, so the surface lives on until the pattern
            // is destroyed.
            cairo_surface_destroy(surface);
        }
    } else if (const auto extent = drawnExtent(object, toDevice, false)) {
        // cairo sizes a group by the clip in force, so clipping to the object's extent first keeps
        // the group small.
        clipToDevice(cr, roundOut(*extent));
        cairo_push_group(cr);
        markDrawnOn(cr);
        // While the count is above zero, widensClips refuses to widen, and nested groups keep it
        // so until the outermost one is closed.
        ++m_openGroups;
        drawBody(object, cr, toDevice, ct);
        --m_openGroups;
        content = cairo_pop_group(cr);
    }
    if (content == nullptr) {
        cairo_restore(cr);
        return;
    }

    cairo_identity_matrix(cr);
    if (mask != nullptr) {
        const Matrix objectToStage = object.concatenatedMatrix();
        // The mask may sit anywhere in the tree. Its coordinates go up to the stage, back down
        // into the object's local space, then to the device by the object's path, so the mask
        // lands right even when toDevice includes an offscreen shift.
        const Matrix maskToDevice = mask->concatenatedMatrix().concat(objectToStage.inverted()).concat(toDevice);
        cairo_pattern_t* coverage = renderMask(*mask, cr, maskToDevice);
        // cairo_mask takes no extra alpha, so the masked content is first put together in a group,
        // which is then painted with the object's alpha.
        if (alpha < 1.0) {
            cairo_push_group(cr);
        }
        cairo_set_source(cr, content);
        cairo_mask(cr, coverage);
        cairo_pattern_destroy(coverage);
        if (alpha < 1.0) {
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, alpha);
        }
    } else {
        cairo_set_source(cr, content);
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_pattern_destroy(content);
    cairo_restore(cr);
}

void Renderer::drawBody(const DisplayObject& object, cairo_t* cr, const Matrix& toDevice, const ColorTransform& ct)
{
    if (const Graphics* graphics = object.vectorGraphics()) {
        // A false answer means that nothing was painted, and the shape is drawn path by path. The
        // sequence here is the stacking order: shape, own content, then children on top.
        if (!drawKeptShape(object, *graphics, cr, toDevice, ct)) {
            drawGraphics(*graphics, cr, toDevice, ct, false);
        }
    }
    drawContent(object, cr, toDevice, ct);
    detail::forEachShownChild(object, [&](const DisplayObject& child) { drawNode(child, cr, toDevice, ct, false); });
}

bool Renderer::drawKeptShape(const DisplayObject& object, const Graphics& graphics, cairo_t* cr, const Matrix& toDevice,
                             const ColorTransform& ct)
{
    // Outside a pass there is no stage to measure the picture or the cache limit by.
    if (!m_pass) {
        return false;
    }
    const Rectangle& stageArea = m_pass->stage;
    const auto picturing = pictureArea(object, toDevice, stageArea);
    if (!picturing) {
        return false;
    }
    const Rectangle& area = *picturing;
    const auto cap = static_cast<std::size_t>(KeptPictureStages * stageArea.width * stageArea.height * 4);
    const ShapeCache::Picture picture =
        m_shapes.picture(object, toDevice, ct, m_quality, area, cap, [&](cairo_t* pictureCr, const Matrix& toPicture) {
            // A picture is drawn in a cairo context of its own, so antialiasing and tolerance are
            // set to the same values the direct way uses; otherwise its edges would differ.
            cairo_set_antialias(pictureCr, antialiasFor(m_quality));
            cairo_set_tolerance(pictureCr, CurveTolerance);
            drawGraphics(graphics, pictureCr, toPicture, ct, false);
        });
    if (picture.surface == nullptr) {
        return false;
    }
    // An opaque picture over all the kept pixels, painted first, takes the place of the background; kept ones, and
    // those right over them, are held back.
    const bool beneathAll = picture.opaque && !m_pass->filled && area.contains(m_pass->kept);
    if (!picture.passing && (beneathAll || !m_pass->run.empty())) {
        m_pass->filled = true;
        m_pass->run.push_back({picture.surface, picture.x, picture.y, picture.opaque, picture.id});
        return true;
    }
    // Pictures held back so far lie beneath this one and have to be painted before it.
    if (!beneathAll) {
        fillBackground();
    }
    m_pass->filled = true;
    // Painted at a whole-pixel offset, a picture comes out alike under any clip: only the kept pixels are painted.
    Backdrops::paintPicture(cr, picture.surface, picture.x, picture.y, picture.opaque, m_pass->kept.intersection(area));
    return true;
}

void Renderer::drawContent(const DisplayObject& object, cairo_t* cr, const Matrix& toDevice, const ColorTransform& ct)
{
    if (!drawsContent(object)) {
        return;
    }
    fillBackground();
    cairo_save(cr);
    // An object with vector shapes, or one without a colour change, draws straight to the target.
    // It gets the transform in its context and is relied on to use it for its own colours.
    if (ct.isIdentity() || object.vectorGraphics() != nullptr) {
        setMatrix(cr, toDevice);
        RenderContext context(cr, m_quality, ct);
        object.drawContent(context);
        cairo_restore(cr);
        return;
    }
    const auto area = contentArea(object, toDevice);
    if (!area) {
        cairo_restore(cr);
        return;
    }
    clipToDevice(cr, roundOut(*area));
    cairo_push_group(cr);
    setMatrix(cr, toDevice);
    // The context carries no colour transform here, because the finished pixels go through it
    // below and would otherwise be changed twice.
    RenderContext context(cr, m_quality, {});
    object.drawContent(context);
    // This must happen while the group is open, as its surface can be reached only until the pop.
    // The group also keeps the transform off pixels painted earlier.
    transformPixels(cairo_get_group_target(cr), ct);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    cairo_restore(cr);
}

void Renderer::drawGraphics(const Graphics& graphics, cairo_t* cr, const Matrix& toDevice, const ColorTransform& ct,
                            bool asMask)
{
    cairo_save(cr);
    setMatrix(cr, toDevice);
    RenderContext context(cr, m_quality, ct);
    for (const GraphicsPath& path : graphics.paths()) {
        if (path.commands.empty()) {
            continue;
        }
        const bool filled = fills(path, context, asMask);
        const bool stroked = !asMask && strokes(path, context);
        // Paths that paint nothing are left before fillBackground, so they do not break up a run
        // of held-back pictures.
        if (!filled && !stroked) {
            continue;
        }
        // Mask coverage goes into a group of its own, which the background must not enter.
        if (!asMask) {
            fillBackground();
        }
        const auto widened = asMask ? std::nullopt : widenedClip(cr, path, toDevice, context);
        if (widened) {
            cairo_save(cr);
            cairo_reset_clip(cr);
            clipToDevice(cr, *widened);
        }
        // Added only after the clip is set, because cairo_clip uses up the current path.
        addPath(cr, path);
        if (filled) {
            cairo_set_fill_rule(cr, path.fill.rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                                        : CAIRO_FILL_RULE_WINDING);
            cairo_pattern_t* pattern = nullptr;
            if (path.fill.kind == FillStyle::Kind::Gradient) {
                pattern = gradientPattern(path.fill.gradient, toDevice, ct, asMask);
            }
            // A gradient without a pattern matches neither branch and fills nothing. The fills
            // keep the path, since a stroke may follow.
            if (pattern != nullptr) {
                setDeviceSource(cr, pattern);
                cairo_pattern_destroy(pattern);
                cairo_fill_preserve(cr);
            } else if (path.fill.kind == FillStyle::Kind::Solid) {
                if (asMask) {
                    // Only coverage matters in a mask, so the fill is opaque and its own colour
                    // and alpha are ignored.
                    cairo_set_source_rgba(cr, 0, 0, 0, 1);
                } else {
                    context.setSourceColor(path.fill.color, path.fill.alpha);
                }
                cairo_fill_preserve(cr);
            }
        }
        if (stroked) {
            cairo_set_line_width(cr, path.line.thickness);
            cairo_set_line_cap(cr, capOf(path.line.caps));
            cairo_set_line_join(cr, joinOf(path.line.joints));
            cairo_set_miter_limit(cr, path.line.miterLimit);
            // Set before the mask route is tried, because strokeThroughMask paints with the
            // current source.
            context.setSourceColor(path.line.color, path.line.alpha);
            const bool translucent = context.transformColor(path.line.color, path.line.alpha)[3] < 1.0;
            // The mask is for translucent strokes without antialiasing. When it cannot be made, or
            // the stroke is too large for it, the plain stroke is used.
            if (!(translucent && cairo_get_antialias(cr) == CAIRO_ANTIALIAS_NONE &&
                  strokeThroughMask(cr, graphics, path, toDevice))) {
                cairo_stroke_preserve(cr);
            }
        }
        cairo_new_path(cr);
        if (widened) {
            cairo_restore(cr);
        }
    }
    cairo_restore(cr);
}

bool Renderer::strokeThroughMask(cairo_t* cr, const Graphics& graphics, const GraphicsPath& path,
                                 const Matrix& toDevice)
{
    // The path must still be the current one on cr, as its extents are read from there.
    const auto area = strokeMaskArea(cr, path.line, toDevice);
    if (!area) {
        return false;
    }
    // The index comes from the address, so path must be an element of graphics.paths() itself and
    // not a copy.
    const auto index = static_cast<std::size_t>(&path - graphics.paths().data());
    // The colour is not passed along: the mask holds coverage alone, and the source current on cr
    // colours it when it is painted.
    cairo_surface_t* mask = m_strokeMasks.mask(graphics.revision(), index, toDevice, *area, [&](cairo_t* coverage) {
        cairo_set_antialias(coverage, CAIRO_ANTIALIAS_NONE);
        cairo_set_tolerance(coverage, CurveTolerance);
        // Moves the area's corner to the mask's origin: with the area at (40,25), device point
        // (50,30) falls on mask pixel (10,5). Painting at the area's position undoes the shift.
        setMatrix(coverage, toDevice.concat(Matrix::translation(-area->x, -area->y)));
        addPath(coverage, path);
        cairo_set_line_width(coverage, path.line.thickness);
        cairo_set_line_cap(coverage, capOf(path.line.caps));
        cairo_set_line_join(coverage, joinOf(path.line.joints));
        cairo_set_miter_limit(coverage, path.line.miterLimit);
        cairo_stroke(coverage);
    });
    if (mask == nullptr) {
        return false;
    }
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_mask_surface(cr, mask, area->x, area->y);
    cairo_restore(cr);
    return true;
}

cairo_pattern_t* Renderer::renderMask(const DisplayObject& mask, cairo_t* cr, const Matrix& toDevice)
{
    cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
    // A mask scaled to nothing leaves the group empty, which hides the content entirely. The group
    // is opened either way, so the caller gets a pattern to destroy in both cases.
    if (toDevice.isInvertible()) {
        drawMaskNode(mask, cr, toDevice, true);
    }
    return cairo_pop_group(cr);
}

void Renderer::drawMaskNode(const DisplayObject& object, cairo_t* cr, const Matrix& toDevice, bool isRoot)
{
    // A mask works even when it is hidden itself; only its hidden descendants are left out. Alpha,
    // filters and colour transforms of the nodes are not consulted here.
    if (!isRoot && !object.visible()) {
        return;
    }
    if (const Graphics* graphics = object.vectorGraphics()) {
        drawGraphics(*graphics, cr, toDevice, {}, true);
    } else {
        cairo_save(cr);
        setMatrix(cr, toDevice);
        RenderContext context(cr, m_quality, {});
        object.drawContent(context);
        cairo_restore(cr);
    }
    // Children draw into the same group, so their coverage adds to that of their parent.
    detail::forEachShownChild(
        object, [&](const DisplayObject& child) { drawMaskNode(child, cr, child.matrix().concat(toDevice), false); });
}

cairo_surface_t* Renderer::renderFiltered(const DisplayObject& object, cairo_t* cr, const Matrix& toDevice,
                                          const ColorTransform& ct, int& x, int& y)
{
    // The object's own filters are left out of the extent, because their reach is added below. The
    // caller owns the surface returned; x and y mean something only when it is not null.
    const auto extent = drawnExtent(object, toDevice, false);
    if (!extent) {
        return nullptr;
    }
    const FilterRenderer filters(m_quality);
    FilterInsets total;
    FilterInsets depends;
    for (const BitmapFilterPtr& filter : object.filterList()) {
        if (filter != nullptr) {
            // Each filter works on the result of the one before, so the reaches add up: 4 and 6
            // pixels on the left make 10, plus 1 to spare.
            add(total, filters.insets(*filter));
            add(depends, filters.reach(*filter));
        }
    }
    Rectangle region = roundOut(inflate(*extent, total.left + 1, total.top + 1, total.right + 1, total.bottom + 1));
    // What the filters read around the clip is drawn too, so that the pixels inside come out as without a clip.
    const Rectangle reach = inflate(deviceClip(cr), depends.right, depends.bottom, depends.left, depends.top);
    region = region.intersection(roundOut(reach));
    // An oversized region keeps its top left corner and loses what lies beyond the limit to the
    // right and below.
    region.width = std::min(region.width, MaxSurfaceSide);
    region.height = std::min(region.height, MaxSurfaceSide);
    if (region.isEmpty()) {
        return nullptr;
    }
    x = static_cast<int>(region.x);
    y = static_cast<int>(region.y);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(region.width),
                                                          static_cast<int>(region.height));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_t* offscreen = cairo_create(surface);
    cairo_set_antialias(offscreen, antialiasFor(m_quality));
    cairo_set_tolerance(offscreen, CurveTolerance);
    // Recorded areas are in stage space, not in the offscreen's.
    const std::optional<Rectangle> cullTo = std::exchange(m_cullTo, std::nullopt);
    // With no pass set, the content gets no background, uses no kept pictures and widens no clips
    // while it is drawn offscreen. Both values have to be put back before returning, or the rest
    // of the pass would lose them.
    const std::optional<StagePass> pass = std::exchange(m_pass, std::nullopt);
    // The body alone is drawn, shifted so that (x, y) becomes the surface's origin. The object's
    // alpha and mask are left to drawNode, which applies them after the filters.
    drawBody(object, offscreen, toDevice.concat(Matrix::translation(-x, -y)), ct);
    m_cullTo = cullTo;
    m_pass = pass;
    noteStatus(offscreen);
    cairo_destroy(offscreen);
    for (const BitmapFilterPtr& filter : object.filterList()) {
        if (filter != nullptr) {
            // Filters run in list order, each replacing the pixels the next one starts from.
            filters.apply(*filter, surface);
        }
    }
    return surface;
}

std::optional<Rectangle> Renderer::drawnExtent(const DisplayObject& object, const Matrix& toDevice,
                                               bool ownFilters) const
{
    std::optional<Rectangle> extent = contentArea(object, toDevice);
    detail::forEachShownChild(object, [&](const DisplayObject& child) {
        if (!child.visible() || child.isMask()) {
            return;
        }
        // Children bring their own filters' reach with them, while for the starting object the
        // caller decides. Transparent children are counted too, which can only make the extent
        // larger.
        if (const auto inner = drawnExtent(child, child.matrix().concat(toDevice), true)) {
            extent = extent ? extent->united(*inner) : *inner;
        }
    });
    // Without content and shown children the extent is still empty here.
    return ownFilters ? withFilters(object, extent, m_quality) : extent;
}

bool writePng(cairo_surface_t* surface, const std::string& path)
{
    // A null surface and a failed write both give false.
    return surface != nullptr && cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

} // namespace pf
