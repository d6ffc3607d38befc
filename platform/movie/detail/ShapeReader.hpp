#pragma once

#include "platform/display/Graphics.hpp"
#include "platform/movie/MovieParser.hpp"
#include "platform/movie/detail/XmlReader.hpp"

#include <cstddef>
#include <optional>
#include <string>

namespace pf::detail {

// What a shape costs to draw.
struct ShapeCost {
    double pathCommands = 0;
    double gradientFills = 0;
    // Path commands times the stroke width, over the stroked paths.
    double strokeWork = 0;
};

// Reads <shape> elements (path, rect, ellipse with fills, gradients and strokes) into Graphics. A malformed
// element is noted and left out whole. An element past a limit (path commands of the shape or of all shapes
// read, gradient stops, stroke width) stops the reading: the file is then refused with beyondLimit().
class ShapeReader {
public:
    ShapeReader(XmlReader& in, const MovieParser::Limits& limits);

    Graphics read(pugi::xml_node shape);
    // The place and the limit passed, once a shape read has passed one.
    const std::optional<std::string>& beyondLimit() const { return m_beyondLimit; }
    static ShapeCost costOf(const Graphics& graphics);

private:
    static std::size_t countCommands(const Graphics& graphics);
    void readFill(pugi::xml_node node, Graphics& graphics, bool& ok);
    void readGradient(pugi::xml_node gradient, Graphics& graphics, bool& ok);
    bool drawElement(pugi::xml_node node, Graphics& graphics);
    void readPath(pugi::xml_node node, Graphics& graphics, bool& ok);
    // Passes the limit at `node` when the commands read so far and `more` are beyond a count limit.
    void checkCommandCounts(pugi::xml_node node, std::size_t more = 0);
    void passLimit(pugi::xml_node node, const std::string& what);

    XmlReader& m_in;
    const MovieParser::Limits& m_limits;
    std::size_t m_pathCommands = 0;
    std::size_t m_shapeCommands = 0;
    std::optional<std::string> m_beyondLimit;
};

} // namespace pf::detail
