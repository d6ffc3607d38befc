#pragma once

#include <cstdint>

namespace pf::detail {

// Conversions between straight 0xAARRGGBB and cairo's premultiplied ARGB32 words.
inline std::uint32_t premultiply(std::uint32_t argb)
{
    const std::uint32_t a = argb >> 24;
    if (a == 255) {
        return argb;
    }
    if (a == 0) {
        return 0;
    }
    auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return a << 24 | mul((argb >> 16) & 0xFF) << 16 | mul((argb >> 8) & 0xFF) << 8 | mul(argb & 0xFF);
}

// Turns a row of straight R, G, B, A bytes, as the image decoders write them, into premultiplied words in place.
inline void premultiplyRgbaRow(std::uint32_t* row, int width)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(row);
    for (int x = 0; x < width; ++x, bytes += 4) {
        row[x] = premultiply(std::uint32_t(bytes[3]) << 24 | std::uint32_t(bytes[0]) << 16 |
                             std::uint32_t(bytes[1]) << 8 | bytes[2]);
    }
}

inline std::uint32_t unpremultiply(std::uint32_t pixel)
{
    const std::uint32_t a = pixel >> 24;
    if (a == 255) {
        return pixel;
    }
    if (a == 0) {
        return 0;
    }
    auto div = [a](std::uint32_t c) {
        const std::uint32_t v = (c * 255 + a / 2) / a;
        return v > 255 ? 255u : v;
    };
    return a << 24 | div((pixel >> 16) & 0xFF) << 16 | div((pixel >> 8) & 0xFF) << 8 | div(pixel & 0xFF);
}

} // namespace pf::detail
