/*
 * Records drawing calls as a list of paths, each with its own fill, line style and commands, and
 * answers questions about extent and hits from that list. Style calls open a new path or adjust
 * the last one, while drawing calls append commands to the last path and move the pen. Curves are
 * stored as curves; measuring and hit testing flatten them through one shared routine, so both
 * work on the same outline. A change drops the cached bounds and takes a new revision number, and
 * the bounds are measured again at the next request.
 */
#include "platform/display/Graphics.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace pf {
namespace {

// A curve is flattened into pieces of at most MaxPieceLength along its control polygon, at least CurveSegments and
// at most MaxCurveSegments of them: a curve drawn a few hundred pixels wide strays from its pieces by well under a
// pixel, so a point on what is drawn hits it.
constexpr int CurveSegments = 16;
constexpr int MaxCurveSegments = 256;
constexpr double MaxPieceLength = 4.0;

// Adds up the sides of the control polygon, which is at least as long as the curve, and allots one
// piece per 4 units. A length of 400 gives 100 pieces, 10 gives 3 raised to 16, and 2000 gives 500
// cut to 256.
int segmentsFor(std::initializer_list<Point> controlPolygon)
{
    double length = 0;
    const Point* previous = nullptr;
    for (const Point& point : controlPolygon) {
        if (previous) {
            length += std::hypot(point.x - previous->x, point.y - previous->y);
        }
        previous = &point;
    }
    // A NaN length must not reach the cast below, since converting NaN to int is undefined.
    if (!std::isfinite(length)) {
        return CurveSegments;
    }
    return static_cast<int>(
        std::clamp(std::ceil(length / MaxPieceLength), double(CurveSegments), double(MaxCurveSegments)));
}
// The circle-to-cubic control distance.
constexpr double Kappa = 0.5522847498307936;

// Calls emit(a, b) for each straight piece of the path, curves flattened; open subpaths are closed for fills.
template <typename Emit>
void forEachSegment(const GraphicsPath& path, bool closeSubpaths, Emit emit)
{
    Point pen{};
    Point start{};
    bool open = false;
    // The crossing count for fills needs a closed outline, so the side back to the start is added
    // when the pen is elsewhere. Strokes pass false and keep their gap.
    auto close = [&] {
        if (open && closeSubpaths && pen != start) {
            emit(pen, start);
        }
    };
    for (const PathCommand& command : path.commands) {
        switch (command.kind) {
        case PathCommand::Kind::MoveTo:
            close();
            pen = start = command.points[0];
            open = false;
            break;
        case PathCommand::Kind::LineTo:
            emit(pen, command.points[0]);
            pen = command.points[0];
            open = true;
            break;
        case PathCommand::Kind::CurveTo: {
            const Point c = command.points[0];
            const Point e = command.points[1];
            const int segments = segmentsFor({pen, c, e});
            Point previous = pen;
            // At i == segments, t is exactly 1 and u is 0, so the last piece ends on e and the
            // next command joins it without a gap.
            for (int i = 1; i <= segments; ++i) {
                const double t = static_cast<double>(i) / segments;
                const double u = 1.0 - t;
                const Point p{u * u * pen.x + 2 * u * t * c.x + t * t * e.x,
                              u * u * pen.y + 2 * u * t * c.y + t * t * e.y};
                emit(previous, p);
                previous = p;
            }
            pen = e;
            open = true;
            break;
        }
        case PathCommand::Kind::CubicTo: {
            const Point c1 = command.points[0];
            const Point c2 = command.points[1];
            const Point e = command.points[2];
            const int segments = segmentsFor({pen, c1, c2, e});
            Point previous = pen;
            for (int i = 1; i <= segments; ++i) {
                const double t = static_cast<double>(i) / segments;
                const double u = 1.0 - t;
                const double w0 = u * u * u;
                const double w1 = 3 * u * u * t;
                const double w2 = 3 * u * t * t;
                const double w3 = t * t * t;
                const Point p{w0 * pen.x + w1 * c1.x + w2 * c2.x + w3 * e.x,
                              w0 * pen.y + w1 * c1.y + w2 * c2.y + w3 * e.y};
                emit(previous, p);
                previous = p;
            }
            pen = e;
            open = true;
            break;
        }
        }
    }
    close();
}

// Projects p onto the line through a and b and clamps the result to the piece. For a = (0,0) and b
// = (10,0), the point (5,3) gives t = 0.5 and distance 3, while (13,4) gives t = 1.3, clamped to
// 1, and distance 5. A piece of zero length is treated as the point a.
double distanceToSegment(Point p, Point a, Point b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double lengthSquared = dx * dx + dy * dy;
    double t = lengthSquared > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

} // namespace

// The counter is shared by all Graphics objects, so two separate drawings do not come to the same
// number by counting their own changes. It is atomic because objects on different threads may draw
// at once. The first number handed out is 1, which leaves 0 for a drawing that has not changed
// yet.
void Graphics::changed()
{
    static std::atomic<std::uint64_t> revisions{0};
    m_boundsKnown = false;
    m_revision = ++revisions;
}

// Styles, fill rule and pen are reset along with the paths, so the next drawing starts as on a new
// object.
void Graphics::clear()
{
    changed();
    m_paths.clear();
    m_fill = {};
    m_line = {};
    m_rule = FillRule::EvenOdd;
    m_pen = {};
    m_subpathStart = {};
}

// The rule is copied in from m_rule because callers pass a fill that still has the default one.
// The new path holds no commands yet; ensureStart() or moveTo() gives it a starting point.
void Graphics::startPath(const FillStyle& fill)
{
    changed();
    m_fill = fill;
    m_fill.rule = m_rule;
    GraphicsPath path;
    path.fill = m_fill;
    path.line = m_line;
    m_paths.push_back(std::move(path));
}

void Graphics::beginFill(std::uint32_t rgb, double alpha)
{
    FillStyle fill;
    fill.kind = FillStyle::Kind::Solid;
    fill.color = rgb & 0xFFFFFF;
    // std::clamp would let NaN through, so a non-finite alpha is replaced by opaque first.
    fill.alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1.0;
    startPath(fill);
}

void Graphics::beginGradientFill(const GradientStyle& gradient)
{
    FillStyle fill;
    fill.kind = FillStyle::Kind::Gradient;
    fill.gradient = gradient;
    startPath(fill);
}

// Later commands go to a new path without a fill but with the same line style. When no fill is
// active nothing is added and the revision stays as it is.
void Graphics::endFill()
{
    if (m_fill.kind != FillStyle::Kind::None) {
        startPath(FillStyle{});
    }
}

// The rule is kept in three places: for later fills, for paths that lineStyle() splits off, and in
// the last path already in the list.
void Graphics::setFillRule(FillRule rule)
{
    changed();
    m_rule = rule;
    m_fill.rule = rule;
    if (!m_paths.empty()) {
        m_paths.back().fill.rule = rule;
    }
}

// A path has one line style, so a change after commands were recorded has to open a new path with
// the same fill. Bad numbers fall back to no stroke, opaque, and a miter limit of 3.
void Graphics::lineStyle(double thickness, std::uint32_t rgb, double alpha, CapsStyle caps, JointStyle joints,
                         double miterLimit)
{
    changed();
    m_line.thickness = std::isfinite(thickness) ? thickness : 0.0;
    m_line.color = rgb & 0xFFFFFF;
    m_line.alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1.0;
    m_line.caps = caps;
    m_line.joints = joints;
    m_line.miterLimit = std::isfinite(miterLimit) && miterLimit >= 1.0 ? miterLimit : 3.0;
    // Nothing was drawn in the last path yet, so it can take the new style itself. Setting the
    // style straight after beginFill() therefore does not leave an empty path behind.
    if (!m_paths.empty() && m_paths.back().commands.empty()) {
        m_paths.back().line = m_line;
        return;
    }
    GraphicsPath path;
    path.fill = m_fill;
    path.line = m_line;
    m_paths.push_back(std::move(path));
    // The new path goes on from where the pen stands. With no fill and the pen at the origin it
    // stays empty, so another lineStyle() call can still reuse it.
    if (m_fill.kind != FillStyle::Kind::None || m_pen != Point{}) {
        m_paths.back().commands.push_back({PathCommand::Kind::MoveTo, {m_pen}});
    }
}

// Gives the path to append to and counts as a change, so callers must be about to modify it. The
// reference is valid until another path is added.
GraphicsPath& Graphics::current()
{
    changed();
    if (m_paths.empty()) {
        startPath(m_fill);
    }
    return m_paths.back();
}

// Without this MoveTo, a path begun by a style change would be read as starting at (0,0) rather
// than at the pen.
void Graphics::ensureStart()
{
    GraphicsPath& path = current();
    if (path.commands.empty()) {
        path.commands.push_back({PathCommand::Kind::MoveTo, {m_pen}});
    }
}

void Graphics::moveTo(double x, double y)
{
    m_pen = m_subpathStart = {x, y};
    current().commands.push_back({PathCommand::Kind::MoveTo, {m_pen}});
}

void Graphics::lineTo(double x, double y)
{
    ensureStart();
    // The pen moves after ensureStart(), which needs the old position as the start of the line.
    m_pen = {x, y};
    current().commands.push_back({PathCommand::Kind::LineTo, {m_pen}});
}

void Graphics::curveTo(double cx, double cy, double x, double y)
{
    ensureStart();
    m_pen = {x, y};
    current().commands.push_back({PathCommand::Kind::CurveTo, {{cx, cy}, m_pen}});
}

void Graphics::cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y)
{
    ensureStart();
    m_pen = {x, y};
    current().commands.push_back({PathCommand::Kind::CubicTo, {{c1x, c1y}, {c2x, c2y}, m_pen}});
}

// The fourth line returns to the start explicitly, because strokes are not closed for the caller
// and would lack the left side.
void Graphics::drawRect(double x, double y, double w, double h)
{
    moveTo(x, y);
    lineTo(x + w, y);
    lineTo(x + w, y + h);
    lineTo(x, y + h);
    lineTo(x, y);
}

// The ellipse sizes are full diameters, halved to radii and capped at half the side. For w = 100,
// h = 50 and ellipseWidth = 20 both radii are 10; with w = 12, rx is capped at 6 and the straight
// top has no length.
void Graphics::drawRoundRect(double x, double y, double w, double h, double ellipseWidth, double ellipseHeight)
{
    double rx = std::min(std::abs(ellipseWidth) / 2.0, std::abs(w) / 2.0);
    double ry = std::min(std::abs(ellipseHeight > 0 ? ellipseHeight : ellipseWidth) / 2.0, std::abs(h) / 2.0);
    // Written as a negation so that a NaN radius also ends up as a plain rectangle.
    if (!(rx > 0) || !(ry > 0)) {
        drawRect(x, y, w, h);
        return;
    }
    const double kx = rx * Kappa;
    const double ky = ry * Kappa;
    const double r = x + w;
    const double b = y + h;
    moveTo(x + rx, y);
    lineTo(r - rx, y);
    cubicCurveTo(r - rx + kx, y, r, y + ry - ky, r, y + ry);
    lineTo(r, b - ry);
    cubicCurveTo(r, b - ry + ky, r - rx + kx, b, r - rx, b);
    lineTo(x + rx, b);
    cubicCurveTo(x + rx - kx, b, x, b - ry + ky, x, b - ry);
    lineTo(x, y + ry);
    cubicCurveTo(x, y + ry - ky, x + rx - kx, y, x + rx, y);
}

void Graphics::drawCircle(double x, double y, double radius)
{
    drawEllipse(x - radius, y - radius, 2 * radius, 2 * radius);
}

// Four cubic quarters starting and ending at the middle of the right edge. Each control point lies
// Kappa times the radius from its end point along the tangent.
void Graphics::drawEllipse(double x, double y, double w, double h)
{
    const double rx = w / 2.0;
    const double ry = h / 2.0;
    const double cx = x + rx;
    const double cy = y + ry;
    const double kx = rx * Kappa;
    const double ky = ry * Kappa;
    moveTo(cx + rx, cy);
    cubicCurveTo(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
    cubicCurveTo(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
    cubicCurveTo(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
    cubicCurveTo(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
}

// True also when there are paths but none has commands, as after beginFill() alone. A single
// moveTo() already makes it false.
bool Graphics::isEmpty() const
{
    return std::all_of(m_paths.begin(), m_paths.end(), [](const GraphicsPath& p) { return p.commands.empty(); });
}

// Both measurements are refreshed together, so one flag covers them. The cache is written from a
// const method without a lock, so concurrent calls on one object need outside synchronisation.
std::optional<Rectangle> Graphics::bounds() const
{
    if (!m_boundsKnown) {
        m_bounds = measureBounds();
        m_curveSlack = measureCurveSlack();
        m_boundsKnown = true;
    }
    return m_bounds;
}

double Graphics::curveSlack() const
{
    // Called for its side effect: it brings m_curveSlack up to date.
    bounds();
    return m_curveSlack;
}

std::optional<Rectangle> Graphics::measureBounds() const
{
    bool any = false;
    double minX = 0;
    double minY = 0;
    double maxX = 0;
    double maxY = 0;
    auto add = [&](Point p, double pad) {
        if (!any) {
            minX = p.x - pad;
            maxX = p.x + pad;
            minY = p.y - pad;
            maxY = p.y + pad;
            any = true;
            return;
        }
        minX = std::min(minX, p.x - pad);
        maxX = std::max(maxX, p.x + pad);
        minY = std::min(minY, p.y - pad);
        maxY = std::max(maxY, p.y + pad);
    };
    for (const GraphicsPath& path : m_paths) {
        const bool filled = path.fill.kind != FillStyle::Kind::None;
        // A path with neither fill nor stroke shows nothing and must not widen the bounds.
        if (!filled && !path.line.hasStroke()) {
            continue;
        }
        const double pad = path.line.hasStroke() ? path.line.thickness / 2.0 : 0.0;
        // Subpaths need no closing here, since the closing side joins two points already added. A
        // 100 by 100 rectangle at the origin with thickness 4 gives -2 to 102 on both axes. A lone
        // MoveTo emits no piece and adds nothing.
        forEachSegment(path, false, [&](Point a, Point b) {
            add(a, pad);
            add(b, pad);
        });
    }
    if (!any) {
        return std::nullopt;
    }
    return Rectangle{minX, minY, maxX - minX, maxY - minY};
}

// A piece of a curve strays from the curve along each axis by at most an eighth of the square of its parameter
// span times the largest second derivative there: |P0 - 2C + P2| * 2 for a quadratic, and the larger of
// |P0 - 2P1 + P2| and |P1 - 2P2 + P3| times 6 for a cubic.
double Graphics::measureCurveSlack() const
{
    auto secondDifference = [](Point a, Point b, Point c) {
        return std::max(std::fabs(a.x - 2 * b.x + c.x), std::fabs(a.y - 2 * b.y + c.y));
    };
    double slack = 0.0;
    for (const GraphicsPath& path : m_paths) {
        Point pen{};
        for (const PathCommand& command : path.commands) {
            const Point* p = command.points;
            switch (command.kind) {
            case PathCommand::Kind::MoveTo:
            case PathCommand::Kind::LineTo:
                pen = p[0];
                break;
            case PathCommand::Kind::CurveTo: {
                // The piece count must come from the same function as the flattening, or the limit
                // would not fit the drawn pieces. For (0,0), (50,100), (100,0) the polygon is
                // about 223.6 long, so n = 56; the second difference is 200 and the slack 400 /
                // 25088, about 0.016.
                const double n = segmentsFor({pen, p[0], p[1]});
                slack = std::max(slack, 2 * secondDifference(pen, p[0], p[1]) / (8 * n * n));
                pen = p[1];
                break;
            }
            case PathCommand::Kind::CubicTo: {
                const double n = segmentsFor({pen, p[0], p[1], p[2]});
                const double most = std::max(secondDifference(pen, p[0], p[1]), secondDifference(p[0], p[1], p[2]));
                slack = std::max(slack, 6 * most / (8 * n * n));
                pen = p[2];
                break;
            }
            }
        }
    }
    return std::isfinite(slack) ? slack : 0.0;
}

// Tests path by path and stops at the first hit, as the order of paths does not matter for a yes
// or no.
bool Graphics::hitTest(Point p) const
{
    for (const GraphicsPath& path : m_paths) {
        if (path.fill.kind != FillStyle::Kind::None) {
            int winding = 0;
            int crossings = 0;
            forEachSegment(path, true, [&](Point a, Point b) {
                // Counts the pieces crossed by a ray from p towards larger x. The comparison is
                // half open, so a corner shared by two pieces is not counted twice where the
                // outline passes through: a piece from y = 0 to 10 counts for p.y = 0 but not for
                // 10. Horizontal pieces fail the first test, which also keeps the division from a
                // zero divisor.
                if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
                    ++crossings;
                    winding += b.y > a.y ? 1 : -1;
                }
            });
            // Two nested outlines in the same direction give 2 crossings and winding 2 in the
            // inner area: a hole under even-odd, filled under non-zero.
            const bool inside = path.fill.rule == FillRule::EvenOdd ? (crossings % 2) != 0 : winding != 0;
            if (inside) {
                return true;
            }
        }
        if (path.line.hasStroke()) {
            bool onStroke = false;
            forEachSegment(path, false, [&](Point a, Point b) {
                onStroke = onStroke || distanceToSegment(p, a, b) <= path.line.thickness / 2.0;
            });
            if (onStroke) {
                return true;
            }
        }
    }
    return false;
}

} // namespace pf
