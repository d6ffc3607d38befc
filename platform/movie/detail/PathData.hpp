#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pf {
class Graphics;
}

namespace pf::detail {

// Draws SVG path data (M L H V C S Q T A Z, absolute and relative) into graphics whose fill and line style are
// already set. Returns an error text (empty when fine) naming the bad command or number. `commands` is the number
// of commands read; past `maxCommands` the reading stops, with `commands` one more than it.
std::string appendPathData(std::string_view data, Graphics& graphics, std::size_t maxCommands, std::size_t& commands);

} // namespace pf::detail
