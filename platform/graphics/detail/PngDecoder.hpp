#pragma once

#include "platform/core/Result.hpp"
#include "platform/graphics/BitmapData.hpp"
#include "platform/graphics/ImageDecoder.hpp"

#include <cstddef>
#include <cstdint>
#include <png.h>
#include <span>

namespace pf::detail {

// One PNG read from memory with libpng: the header first, checked against the limits, then the pixels (interlaced
// or not) straight into the bitmap's rows. libpng reports errors by longjmp, so the functions that set the jump
// point hold no object with a destructor, and all C++ state lives in this object or its caller.
class PngDecoder {
public:
    PngDecoder(std::span<const std::uint8_t> bytes, const ImageLimits& limits);
    ~PngDecoder();
    PngDecoder(const PngDecoder&) = delete;
    PngDecoder& operator=(const PngDecoder&) = delete;

    // The pixels, or why not (without the source's name).
    Result<BitmapDataPtr> decode();

private:
    bool readHeader();
    bool readPixels(png_bytep* rows);
    Error failure() const;

    static void onError(png_structp png, png_const_charp message);
    static void onWarning(png_structp png, png_const_charp message);
    static void onRead(png_structp png, png_bytep out, png_size_t length);

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
    const ImageLimits& m_limits;
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
    char m_message[160] = {};
    char m_warning[160] = {};
};

} // namespace pf::detail
