#pragma once

#include "platform/core/Result.hpp"
#include "platform/graphics/BitmapData.hpp"
#include "platform/graphics/ImageDecoder.hpp"

#include <cstddef>
#include <cstdint>
#include <gif_lib.h>
#include <span>

namespace pf::detail {

// One GIF read from memory with giflib: the logical screen, then the records up to the first frame, whose
// descriptor is checked against the limits before its lines are decoded one at a time onto a transparent screen
// (clipped to it; interlaced lines put in their place). The frames after the first are not read.
class GifDecoder {
public:
    GifDecoder(std::span<const std::uint8_t> bytes, const ImageLimits& limits);
    ~GifDecoder();
    GifDecoder(const GifDecoder&) = delete;
    GifDecoder& operator=(const GifDecoder&) = delete;

    // The pixels, or why not (without the source's name).
    Result<BitmapDataPtr> decode();

private:
    bool readExtension();
    Result<BitmapDataPtr> readFirstFrame();

    static Error failure(int code);
    static int onRead(GifFileType* gif, GifByteType* out, int length);

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
    const ImageLimits& m_limits;
    GifFileType* m_gif = nullptr;
    // The colour index that the last graphic control block made transparent, or -1.
    int m_transparent = -1;
};

} // namespace pf::detail
