/*
 * Parses SVG path data and replays it as calls on a Graphics. run takes one command at a time,
 * step reads its arguments and draws it, and arc rewrites an elliptical arc as cubic curves. The
 * pen, the subpath start, the last control point and the last command letter carry over between
 * commands, because relative coordinates, Z and the shorthand curves S and T depend on them.
 * Drawing happens while reading, so after an error the Graphics still holds the commands before
 * it.
 */
#include "platform/movie/detail/PathData.hpp"

#include "platform/display/Graphics.hpp"
#include "platform/movie/detail/XmlReader.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>

namespace pf::detail {
namespace {

class PathReader {
public:
    PathReader(std::string_view data, Graphics& graphics, std::size_t maxCommands)
        : m_data(data)
        , m_graphics(graphics)
        , m_maxCommands(maxCommands)
    {
    }

    std::size_t commands() const { return m_count; }

    // Returns an empty text at the end of the data. Arguments without a letter repeat the last
    // command, with a moveto turning into a lineto, so M0 0 10 0 10 10 runs as M, L, L and counts
    // as three.
    std::string run()
    {
        char command = 0;
        skipSeparators();
        while (m_pos < m_data.size()) {
            char c = m_data[m_pos];
            if (std::isalpha(static_cast<unsigned char>(c)) != 0) {
                command = c;
                ++m_pos;
            } else if (command == 0) {
                return fail("path data must start with a command");
            } else if (command == 'M') {
                command = 'L';
            } else if (command == 'm') {
                command = 'l';
            } else if (command == 'Z' || command == 'z') {
                // Z takes no arguments, so repeating it for a number would not move m_pos, and the
                // loop would spin on to the command limit.
                return fail("numbers after Z");
            }
            // Counted before drawing, so the command past the limit is not drawn and m_count ends
            // one above it, which lets the caller tell this stop from bad data.
            if (++m_count > m_maxCommands) {
                return fail("too many path commands");
            }
            if (!step(command)) {
                // step leaves m_error empty only for a letter it does not know.
                return m_error.empty() ? fail(std::string("unknown path command '") + command + "'") : m_error;
            }
            skipSeparators();
        }
        return {};
    }

private:
    std::string fail(std::string message)
    {
        m_error = message + " at offset " + std::to_string(m_pos);
        return m_error;
    }

    void skipSeparators()
    {
        while (m_pos < m_data.size() &&
               (std::isspace(static_cast<unsigned char>(m_data[m_pos])) != 0 || m_data[m_pos] == ',')) {
            ++m_pos;
        }
    }

    bool number(double& out)
    {
        skipSeparators();
        const char* begin = m_data.data() + m_pos;
        const char* end = m_data.data() + m_data.size();
        // from_chars does not take a leading plus sign, though SVG allows one.
        if (begin < end && *begin == '+') {
            ++begin;
        }
        auto [ptr, ec] = std::from_chars(begin, end, out);
        if (ec != std::errc() || !std::isfinite(out)) {
            fail("bad number in path data");
            return false;
        }
        if (!XmlReader::isInRange(out)) {
            fail(XmlReader::outOfRange("number") + " in path data");
            return false;
        }
        // The position moves on success alone, to just behind the number. So 10-5 reads as 10 and
        // then -5 without a separator, and an error names the offset where the bad number begins.
        m_pos = static_cast<std::size_t>(ptr - m_data.data());
        return true;
    }

    bool flag(bool& out)
    {
        skipSeparators();
        // A flag is one character and need not be separated from what follows: 0110 reads as the
        // flags 0 and 1 and then the number 10.
        if (m_pos < m_data.size() && (m_data[m_pos] == '0' || m_data[m_pos] == '1')) {
            out = m_data[m_pos] == '1';
            ++m_pos;
            return true;
        }
        fail("bad arc flag in path data");
        return false;
    }

    bool point(bool relative, Point& out)
    {
        double x = 0;
        double y = 0;
        if (!number(x) || !number(y)) {
            return false;
        }
        // m_pen moves only once a command is drawn, so the control points and the end of a
        // relative curve are all measured from the curve's start.
        out = relative ? Point{m_pen.x + x, m_pen.y + y} : Point{x, y};
        return true;
    }

    void moveTo(Point p)
    {
        m_graphics.moveTo(p.x, p.y);
        m_pen = m_start = m_lastControl = p;
    }

    void lineTo(Point p)
    {
        m_graphics.lineTo(p.x, p.y);
        m_pen = m_lastControl = p;
    }

    bool step(char command)
    {
        bool rel = std::islower(static_cast<unsigned char>(command)) != 0;
        char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(command)));
        Point p;
        Point c1;
        Point c2;
        switch (kind) {
        case 'M':
            if (!point(rel, p)) {
                return false;
            }
            moveTo(p);
            m_lastKind = 'M';
            return true;
        case 'L':
            if (!point(rel, p)) {
                return false;
            }
            lineTo(p);
            break;
        case 'H': {
            double x = 0;
            if (!number(x)) {
                return false;
            }
            lineTo({rel ? m_pen.x + x : x, m_pen.y});
            break;
        }
        case 'V': {
            double y = 0;
            if (!number(y)) {
                return false;
            }
            lineTo({m_pen.x, rel ? m_pen.y + y : y});
            break;
        }
        case 'C':
        case 'S':
            if (kind == 'C') {
                if (!point(rel, c1)) {
                    return false;
                }
            } else {
                // The previous control point mirrored about the pen: pen (10, 0) and control (8,
                // 5) give (12, -5), which keeps the join smooth. After another kind of command
                // there is nothing to mirror, and the pen itself is used.
                c1 = (m_lastKind == 'C' || m_lastKind == 'S')
                         ? Point{2 * m_pen.x - m_lastControl.x, 2 * m_pen.y - m_lastControl.y}
                         : m_pen;
            }
            if (!point(rel, c2) || !point(rel, p)) {
                return false;
            }
            m_graphics.cubicCurveTo(c1.x, c1.y, c2.x, c2.y, p.x, p.y);
            m_pen = p;
            m_lastControl = c2;
            break;
        case 'Q':
        case 'T':
            if (kind == 'Q') {
                if (!point(rel, c1)) {
                    return false;
                }
            } else {
                c1 = (m_lastKind == 'Q' || m_lastKind == 'T')
                         ? Point{2 * m_pen.x - m_lastControl.x, 2 * m_pen.y - m_lastControl.y}
                         : m_pen;
            }
            if (!point(rel, p)) {
                return false;
            }
            m_graphics.curveTo(c1.x, c1.y, p.x, p.y);
            m_pen = p;
            // Kept for T as well, so that in a run of T commands the next one mirrors the point
            // worked out here.
            m_lastControl = c1;
            break;
        case 'A':
            if (!arc(rel)) {
                return false;
            }
            break;
        case 'Z':
            // Closes with an explicit line and puts the pen back at the subpath start, from which
            // a following relative command is measured.
            m_graphics.lineTo(m_start.x, m_start.y);
            m_pen = m_lastControl = m_start;
            break;
        default:
            return false;
        }
        m_lastKind = kind;
        return true;
    }

    // Endpoint arc to centre form, then at most four cubic segments.
    bool arc(bool rel)
    {
        double rx = 0;
        double ry = 0;
        double angle = 0;
        bool large = false;
        bool sweep = false;
        Point end;
        if (!number(rx) || !number(ry) || !number(angle) || !flag(large) || !flag(sweep) || !point(rel, end)) {
            return false;
        }
        rx = std::abs(rx);
        ry = std::abs(ry);
        Point start = m_pen;
        // A zero radius would divide by zero below, and equal end points leave the ellipse
        // undetermined, so both cases become a line.
        if (rx == 0 || ry == 0 || (start.x == end.x && start.y == end.y)) {
            lineTo(end);
            return true;
        }
        double phi = angle * std::numbers::pi / 180.0;
        double cosPhi = std::cos(phi);
        double sinPhi = std::sin(phi);
        double dx = (start.x - end.x) / 2;
        double dy = (start.y - end.y) / 2;
        double x1 = cosPhi * dx + sinPhi * dy;
        double y1 = -sinPhi * dx + cosPhi * dy;
        double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
        // Radii too small to reach both ends are scaled up until they just do: radius 5 from (0,
        // 0) to (20, 0) has x1 = -10 and lambda = 100 / 25 = 4, so the radius becomes 10.
        if (lambda > 1) {
            rx *= std::sqrt(lambda);
            ry *= std::sqrt(lambda);
        }
        double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
        double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
        // After that scaling num is zero in theory, and rounding can make it negative; the max
        // keeps that out of the square root.
        double coef = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0.0;
        // Two ellipses fit the end points; the flags pick the centre through the sign of coef.
        if (large == sweep) {
            coef = -coef;
        }
        double cx1 = coef * rx * y1 / ry;
        double cy1 = -coef * ry * x1 / rx;
        double cx = cosPhi * cx1 - sinPhi * cy1 + (start.x + end.x) / 2;
        double cy = sinPhi * cx1 + cosPhi * cy1 + (start.y + end.y) / 2;
        auto vecAngle = [](double ux, double uy, double vx, double vy) {
            return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
        };
        double theta = vecAngle(1, 0, (x1 - cx1) / rx, (y1 - cy1) / ry);
        double delta = vecAngle((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
        // vecAngle gives the shorter way round, from -π to π; a full turn is added or taken off
        // when sweep asks for the other direction.
        if (!sweep && delta > 0) {
            delta -= 2 * std::numbers::pi;
        } else if (sweep && delta < 0) {
            delta += 2 * std::numbers::pi;
        }
        // At most a quarter turn per segment. A half circle gives 2, and the 1e-9 keeps a rounding
        // error just above 2 from making it 3.
        int segments = std::max(1, static_cast<int>(std::ceil(std::abs(delta) / (std::numbers::pi / 2) - 1e-9)));
        double step = delta / segments;
        // Length of the control handles on a unit circle for this step; a quarter turn gives about
        // 0.5523.
        double k = 4.0 / 3.0 * std::tan(step / 4);
        auto at = [&](double t, double ox, double oy) {
            double px = rx * (std::cos(t) + ox);
            double py = ry * (std::sin(t) + oy);
            return Point{cx + cosPhi * px - sinPhi * py, cy + sinPhi * px + cosPhi * py};
        };
        for (int i = 0; i < segments; ++i) {
            double t0 = theta + i * step;
            double t1 = t0 + step;
            Point p1 = at(t0, -k * std::sin(t0), k * std::cos(t0));
            Point p2 = at(t1, k * std::sin(t1), -k * std::cos(t1));
            // The last segment ends on the given point itself, so rounding in the trigonometry
            // cannot open a gap to the next command.
            Point p3 = i + 1 == segments ? end : at(t1, 0, 0);
            m_graphics.cubicCurveTo(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
        }
        m_pen = m_lastControl = end;
        return true;
    }

    std::string_view m_data;
    Graphics& m_graphics;
    std::size_t m_maxCommands;
    std::size_t m_pos = 0;
    std::size_t m_count = 0;
    Point m_pen;
    Point m_start;
    Point m_lastControl;
    char m_lastKind = 0;
    std::string m_error;
};

} // namespace

std::string appendPathData(std::string_view data, Graphics& graphics, std::size_t maxCommands, std::size_t& commands)
{
    PathReader reader(data, graphics, maxCommands);
    std::string error = reader.run();
    commands = reader.commands();
    return error;
}

} // namespace pf::detail
