#pragma once

#include <optional>
#include <string_view>

namespace pf {

// Stage and bitmap-draw render quality: how finely vectors are anti-aliased.
enum class RenderQuality { Low, Medium, High, Best, High8x8, High8x8Linear, High16x16, High16x16Linear };

// "LOW", "MEDIUM", "HIGH", "BEST", "8X8", "8X8LINEAR", "16X16", "16X16LINEAR" (any case).
std::optional<RenderQuality> parseRenderQuality(std::string_view name);
const char* toString(RenderQuality quality);

} // namespace pf
