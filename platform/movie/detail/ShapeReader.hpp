#pragma once

#include "platform/display/Graphics.hpp"
#include "platform/movie/detail/XmlReader.hpp"

#include <cstddef>

namespace pf::detail {

// Reads <shape> elements (path, rect, ellipse with fills, gradients and strokes) into Graphics. A malformed
// element is noted and left out whole; the path commands of all shapes read count against one cap.
class ShapeReader {
public:
    ShapeReader(XmlReader& in, std::size_t maxPathCommands);

    Graphics read(pugi::xml_node shape);
    std::size_t pathCommands() const { return m_pathCommands; }

private:
    void readFill(pugi::xml_node node, Graphics& graphics, bool& ok);
    bool drawElement(pugi::xml_node node, Graphics& graphics);
    static std::size_t countCommands(const Graphics& graphics);

    XmlReader& m_in;
    std::size_t m_maxPathCommands;
    std::size_t m_pathCommands = 0;
};

} // namespace pf::detail
