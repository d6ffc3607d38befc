#pragma once

#include "platform/core/Result.hpp"
#include "platform/graphics/BitmapData.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pf {

// Caps on what a decode accepts, checked on the header before any pixel is decoded.
struct ImageLimits {
    std::size_t maxBytes = 64u << 20;
    int maxSide = BitmapData::MaxSide;
    std::size_t maxPixels = std::size_t(4096) * 4096;

    // Why an image (or a GIF frame) of this declared size is refused, or nothing when it fits.
    std::optional<std::string> refusal(std::uint32_t width, std::uint32_t height) const;
};

// Whether a path or URL names an image by its extension: png, jpg, jpeg or gif in any case, before any "?".
bool isImagePath(std::string_view path);

// Decodes a PNG, JPEG or GIF, recognised by its content, into a premultiplied transparent BitmapData; of a GIF, the
// first frame placed on its logical screen. Anything else, a truncated or damaged file, or one whose header declares
// a size past the limits (refused before any pixel buffer is made) is an error naming `source`.
Result<BitmapDataPtr> decodeImage(std::span<const std::uint8_t> bytes, std::string_view source = "image",
                                  const ImageLimits& limits = {});

} // namespace pf
