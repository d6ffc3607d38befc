#pragma once

#include <string>
#include <string_view>

namespace pf::detail {

// The pango family list for a font name from a movie or the app: the device names "_sans", "_serif" and
// "_typewriter" map to the DejaVu families; any other name is tried first with DejaVu Sans behind it, so an unknown
// font falls back to DejaVu Sans.
std::string fontFamilyFor(std::string_view name);

} // namespace pf::detail
