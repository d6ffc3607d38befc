#pragma once

#include "platform/display/Matrix.hpp"
#include "platform/display/Point.hpp"
#include "platform/display/Rectangle.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace pf {

enum class GradientType { Linear, Radial };
enum class SpreadMethod { Pad, Reflect, Repeat };
enum class FillRule { EvenOdd, NonZero };
enum class CapsStyle { None, Round, Square };
enum class JointStyle { Round, Bevel, Miter };

// A gradient in the unit box (-819.2..819.2 in both axes) mapped by matrix, as vector art tools export it.
struct GradientStyle {
    GradientType type = GradientType::Linear;
    std::vector<std::uint32_t> colors;
    std::vector<double> alphas;
    // 0..255 positions of the colours along the gradient.
    std::vector<double> ratios;
    Matrix matrix;
    SpreadMethod spread = SpreadMethod::Pad;
    // -1..1 along the radius, radial gradients only.
    double focalPointRatio = 0.0;
};

struct FillStyle {
    enum class Kind { None, Solid, Gradient };
    Kind kind = Kind::None;
    std::uint32_t color = 0;
    double alpha = 1.0;
    GradientStyle gradient;
    FillRule rule = FillRule::EvenOdd;
};

struct LineStyle {
    // NaN or 0 or less: no stroke.
    double thickness = 0.0;
    std::uint32_t color = 0;
    double alpha = 1.0;
    CapsStyle caps = CapsStyle::Round;
    JointStyle joints = JointStyle::Round;
    double miterLimit = 3.0;
    bool hasStroke() const { return thickness > 0.0; }
};

struct PathCommand {
    enum class Kind { MoveTo, LineTo, CurveTo, CubicTo };
    Kind kind = Kind::MoveTo;
    // The end point last; control points before it.
    Point points[3];
};

// One filled and/or stroked path: the commands drawn between two fill changes.
struct GraphicsPath {
    FillStyle fill;
    LineStyle line;
    std::vector<PathCommand> commands;
};

// Vector drawing commands of a Shape or Sprite, in local coordinates. Fills use the even-odd rule unless
// setFillRule() says otherwise.
class Graphics {
public:
    void clear();
    void beginFill(std::uint32_t rgb, double alpha = 1.0);
    void beginGradientFill(const GradientStyle& gradient);
    void endFill();
    void lineStyle(double thickness, std::uint32_t rgb = 0, double alpha = 1.0, CapsStyle caps = CapsStyle::Round,
                   JointStyle joints = JointStyle::Round, double miterLimit = 3.0);
    // The winding rule of the fills begun from now on, the current one included.
    void setFillRule(FillRule rule);
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    // Quadratic Bézier.
    void curveTo(double cx, double cy, double x, double y);
    void cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
    void drawRect(double x, double y, double w, double h);
    // Corners of ellipseWidth by ellipseHeight (height 0: same as width).
    void drawRoundRect(double x, double y, double w, double h, double ellipseWidth, double ellipseHeight = 0.0);
    void drawCircle(double x, double y, double radius);
    void drawEllipse(double x, double y, double w, double h);

    const std::vector<GraphicsPath>& paths() const { return m_paths; }
    bool isEmpty() const;
    // Fills and strokes (half the line width out), none when nothing is drawn. Kept until the drawing changes.
    std::optional<Rectangle> bounds() const;
    // How far the curves may pass bounds(), which are measured along the pieces they are flattened into.
    double curveSlack() const;
    // A number each change of the drawing renews: two drawings of one revision are the same.
    std::uint64_t revision() const { return m_revision; }
    // Inside a fill (alpha 0 counts) or on a stroke.
    bool hitTest(Point p) const;

private:
    void changed();
    GraphicsPath& current();
    void startPath(const FillStyle& fill);
    void ensureStart();
    std::optional<Rectangle> measureBounds() const;
    double measureCurveSlack() const;

    std::vector<GraphicsPath> m_paths;
    FillStyle m_fill;
    LineStyle m_line;
    FillRule m_rule = FillRule::EvenOdd;
    Point m_pen;
    Point m_subpathStart;
    std::uint64_t m_revision = 0;
    mutable bool m_boundsKnown = false;
    mutable std::optional<Rectangle> m_bounds;
    mutable double m_curveSlack = 0.0;
};

} // namespace pf
