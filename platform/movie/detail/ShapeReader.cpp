/*
 * Turns the elements of a shape node into drawing calls and counts what they cost. read tries an
 * element on scratch graphics through drawElement, which sets fill and stroke before adding the
 * outline, and repeats it on the result once it proved well formed. Two kinds of failure stay
 * apart: a malformed element clears ok and is skipped, while a broken limit is stored in
 * m_beyondLimit and ends the shape with empty graphics. m_pathCommands runs on across shapes,
 * while m_shapeCommands starts anew in read.
 */
#include "platform/movie/detail/ShapeReader.hpp"

#include "platform/movie/detail/PathData.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace pf::detail {
namespace {

// Degrees in a radian; dividing by it turns degrees into radians, so 90 becomes about 1.571.
constexpr double Degrees = 180.0 / std::numbers::pi;

} // namespace

ShapeReader::ShapeReader(XmlReader& in, const MovieParser::Limits& limits)
    : m_in(in)
    , m_limits(limits)
{
}

void ShapeReader::passLimit(pugi::xml_node node, const std::string& what)
{
    // Keeps the first broken limit, with its place; later ones do not replace it.
    if (!m_beyondLimit) {
        m_beyondLimit = m_in.where(node) + ": " + what;
    }
}

void ShapeReader::readFill(pugi::xml_node node, Graphics& graphics, bool& ok)
{
    std::uint32_t rgb = 0;
    double alpha = 1;
    std::uint32_t stroke = 0;
    double strokeWidth = 0;
    double strokeAlpha = 1;
    // The read stands before && ok so that it runs even after an earlier failure and its own
    // problem can be listed too.
    ok = m_in.color(node, "stroke", stroke) && ok;
    ok = m_in.number(node, "strokeWidth", strokeWidth) && ok;
    ok = m_in.number(node, "strokeAlpha", strokeAlpha) && ok;
    // A stroke colour without a width means one unit wide. Without a stroke colour, lineStyle
    // below gets width 0 whatever strokeWidth says.
    if (node.attribute("stroke") && !node.attribute("strokeWidth")) {
        strokeWidth = 1;
    }
    if (std::abs(strokeWidth) > m_limits.maxStrokeWidth) {
        passLimit(node, "a stroke wider than " + std::to_string(std::lround(m_limits.maxStrokeWidth)));
    }
    std::string_view caps = node.attribute("caps").as_string("round");
    std::string_view joints = node.attribute("joints").as_string("round");
    std::string_view rule = node.attribute("fillRule").as_string("nonzero");
    if ((caps != "round" && caps != "none" && caps != "square") ||
        (joints != "round" && joints != "bevel" && joints != "miter") || (rule != "nonzero" && rule != "evenodd")) {
        m_in.problem(node, "bad caps, joints or fillRule (round|none|square, round|bevel|miter, nonzero|evenodd)");
        ok = false;
    }
    double miterLimit = 3;
    ok = m_in.number(node, "miterLimit", miterLimit) && ok;
    graphics.lineStyle(node.attribute("stroke") ? strokeWidth : 0.0, stroke, strokeAlpha,
                       caps == "none"     ? CapsStyle::None
                       : caps == "square" ? CapsStyle::Square
                                          : CapsStyle::Round,
                       joints == "bevel"   ? JointStyle::Bevel
                       : joints == "miter" ? JointStyle::Miter
                                           : JointStyle::Round,
                       miterLimit);
    graphics.setFillRule(rule == "evenodd" ? FillRule::EvenOdd : FillRule::NonZero);
    // A gradient child takes precedence over the fill attribute; with neither, no fill is begun.
    pugi::xml_node gradient = node.find_child([](pugi::xml_node n) {
        std::string_view name = n.name();
        return name == "linearGradient" || name == "radialGradient";
    });
    if (gradient) {
        readGradient(gradient, graphics, ok);
    } else if (node.attribute("fill")) {
        ok = m_in.color(node, "fill", rgb) && ok;
        ok = m_in.number(node, "fillAlpha", alpha) && ok;
        graphics.beginFill(rgb, alpha);
    }
}

void ShapeReader::readGradient(pugi::xml_node gradient, Graphics& graphics, bool& ok)
{
    GradientStyle style;
    style.type = std::string_view(gradient.name()) == "radialGradient" ? GradientType::Radial : GradientType::Linear;
    if (gradient.attribute("matrix")) {
        std::vector<double> m;
        if (m_in.numbers(gradient, "matrix", m, 6)) {
            style.matrix = {m[0], m[1], m[2], m[3], m[4], m[5]};
        } else {
            ok = false;
        }
    } else if (gradient.attribute("box")) {
        // The box is x, y, width, height and an angle in degrees. The matrix maps a square 1638.4
        // units wide, centred on the origin, onto it: 0 0 200 100 0 gives scales of about 0.122
        // and 0.061 and the centre (100, 50).
        std::vector<double> b;
        if (m_in.numbers(gradient, "box", b, 5)) {
            double r = b[4] / Degrees;
            style.matrix = {std::cos(r) * b[2] / 1638.4,
                            std::sin(r) * b[3] / 1638.4,
                            -std::sin(r) * b[2] / 1638.4,
                            std::cos(r) * b[3] / 1638.4,
                            b[0] + b[2] / 2,
                            b[1] + b[3] / 2};
        } else {
            ok = false;
        }
    }
    std::string_view spread = gradient.attribute("spread").as_string("pad");
    style.spread = spread == "reflect"  ? SpreadMethod::Reflect
                   : spread == "repeat" ? SpreadMethod::Repeat
                                        : SpreadMethod::Pad;
    ok = m_in.number(gradient, "focalPointRatio", style.focalPointRatio) && ok;
    const auto stops = gradient.children("stop");
    // Counted first, so an overlong list is not read at all. ok stays as it is, since
    // m_beyondLimit alone makes read give up.
    if (static_cast<std::size_t>(std::distance(stops.begin(), stops.end())) > m_limits.maxGradientStops) {
        passLimit(gradient, "more than " + std::to_string(m_limits.maxGradientStops) + " gradient stops");
        return;
    }
    for (pugi::xml_node stop : stops) {
        std::uint32_t c = 0;
        double a = 1;
        double ratio = 0;
        // A bad stop clears ok but the loop goes on, so that problems in the other stops are
        // listed as well.
        if (m_in.color(stop, "color", c) && m_in.number(stop, "alpha", a) && m_in.number(stop, "ratio", ratio)) {
            style.colors.push_back(c);
            style.alphas.push_back(a);
            style.ratios.push_back(std::clamp(ratio, 0.0, 255.0));
        } else {
            ok = false;
        }
    }
    if (style.colors.empty()) {
        m_in.problem(gradient, "a gradient needs at least one <stop>");
        ok = false;
    }
    // Reached with ok false too; that drawing lands on the scratch graphics, which read then
    // throws away.
    graphics.beginGradientFill(style);
}

// Draws one shape element; false (problems noted) when it is malformed.
bool ShapeReader::drawElement(pugi::xml_node node, Graphics& graphics)
{
    std::string_view tag = node.name();
    bool ok = true;
    if (tag == "path") {
        readFill(node, graphics, ok);
        readPath(node, graphics, ok);
    } else if (tag == "rect") {
        double x = 0;
        double y = 0;
        double w = 0;
        double h = 0;
        double radius = 0;
        readFill(node, graphics, ok);
        // ok comes last here, so a failure in readFill does not skip these reads, but the first
        // bad number skips the rest of them.
        ok = m_in.number(node, "x", x) && m_in.number(node, "y", y) && m_in.number(node, "width", w) &&
             m_in.number(node, "height", h) && m_in.number(node, "radius", radius) && ok;
        if (radius > 0) {
            graphics.drawRoundRect(x, y, w, h, radius * 2);
        } else {
            graphics.drawRect(x, y, w, h);
        }
    } else if (tag == "ellipse") {
        double cx = 0;
        double cy = 0;
        double rx = 0;
        double ry = 0;
        readFill(node, graphics, ok);
        ok = m_in.number(node, "cx", cx) && m_in.number(node, "cy", cy) && m_in.number(node, "rx", rx) &&
             m_in.number(node, "ry", ry) && ok;
        graphics.drawEllipse(cx - rx, cy - ry, rx * 2, ry * 2);
    } else {
        m_in.problem(node, "unknown shape element <" + std::string(tag) + ">");
        return false;
    }
    graphics.endFill();
    return ok;
}

void ShapeReader::readPath(pugi::xml_node node, Graphics& graphics, bool& ok)
{
    // What is left of the two budgets. The inner min keeps the unsigned subtraction from wrapping
    // should the count be past the limit.
    const std::size_t inShape =
        m_limits.maxShapePathCommands - std::min(m_limits.maxShapePathCommands, m_shapeCommands);
    const std::size_t inFile = m_limits.maxPathCommands - std::min(m_limits.maxPathCommands, m_pathCommands);
    std::size_t commands = 0;
    std::string error =
        detail::appendPathData(node.attribute("d").value(), graphics, std::min(inShape, inFile), commands);
    // Tested before error, because appendPathData returns a text for this stop as well. With 19500
    // of 20000 commands used it stops at 501, and 19500 + 501 passes the limit in
    // checkCommandCounts.
    if (commands > std::min(inShape, inFile)) {
        checkCommandCounts(node, commands);
    } else if (!error.empty()) {
        m_in.problem(node, "bad path data: " + error);
        ok = false;
    }
}

void ShapeReader::checkCommandCounts(pugi::xml_node node, std::size_t more)
{
    // A total equal to the limit is allowed. The shape's limit is tested first, so it is the one
    // named when both are passed.
    if (m_shapeCommands + more > m_limits.maxShapePathCommands) {
        passLimit(node, "more than " + std::to_string(m_limits.maxShapePathCommands) + " path commands in a shape");
    } else if (m_pathCommands + more > m_limits.maxPathCommands) {
        passLimit(node, "more than " + std::to_string(m_limits.maxPathCommands) + " path commands");
    }
}

std::size_t ShapeReader::countCommands(const Graphics& g)
{
    std::size_t n = 0;
    for (const GraphicsPath& p : g.paths()) {
        n += p.commands.size();
    }
    return n;
}

ShapeCost ShapeReader::costOf(const Graphics& g)
{
    ShapeCost cost;
    for (const GraphicsPath& p : g.paths()) {
        const auto commands = static_cast<double>(p.commands.size());
        cost.pathCommands += commands;
        cost.gradientFills += p.fill.kind == FillStyle::Kind::Gradient ? 1 : 0;
        // Ten commands with a stroke 3 wide add 30; a path without a stroke adds nothing.
        cost.strokeWork += p.line.hasStroke() ? commands * p.line.thickness : 0;
    }
    return cost;
}

// Each element is tried on scratch graphics first, so that a bad one leaves no partial drawing behind.
Graphics ShapeReader::read(pugi::xml_node shape)
{
    Graphics graphics;
    m_shapeCommands = 0;
    for (pugi::xml_node node : shape.children()) {
        if (node.type() != pugi::node_element) {
            continue;
        }
        Graphics scratch;
        // drawElement can return true and still have passed a limit, such as the one on stroke
        // width, so both are checked.
        if (drawElement(node, scratch) && !m_beyondLimit) {
            // The counts are raised after this second drawing, so it runs with the same budget as
            // the first and gives the same result.
            drawElement(node, graphics);
            const std::size_t commands = countCommands(scratch);
            m_shapeCommands += commands;
            m_pathCommands += commands;
            // The stored commands can outnumber those appendPathData counted, as one arc is drawn
            // as up to four curves, so the totals are checked again.
            checkCommandCounts(node);
        }
        if (m_beyondLimit) {
            return {};
        }
    }
    return graphics;
}

} // namespace pf::detail
