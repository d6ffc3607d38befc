#pragma once

#include "platform/core/Result.hpp"
#include "platform/graphics/BitmapData.hpp"
#include "platform/graphics/ImageDecoder.hpp"

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <jpeglib.h>
#include <span>

namespace pf::detail {

// One JPEG (baseline or progressive) read from memory with libjpeg: the header first, checked against the limits,
// then the scanlines straight into the bitmap's rows. Every warning of the library (a truncated or corrupt stream)
// is an error, so a damaged file never shows as a partly grey picture. Errors arrive by longjmp, so the functions
// that set the jump point hold no object with a destructor, and all C++ state lives in this object or its caller.
class JpegDecoder {
public:
    JpegDecoder(std::span<const std::uint8_t> bytes, const ImageLimits& limits);
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    // The pixels, or why not (without the source's name).
    Result<BitmapDataPtr> decode();

    // The most scans a progressive file may have; past it, decoding is refused.
    static constexpr int MaxScans = 500;

private:
    bool readHeader();
    bool readPixels(BitmapData& data);
    Error failure() const;

    [[noreturn]] static void stop(j_common_ptr info);
    static void onMessage(j_common_ptr info, int level);
    static void onProgress(j_common_ptr info);

    std::span<const std::uint8_t> m_bytes;
    const ImageLimits& m_limits;
    jpeg_decompress_struct m_info{};
    jpeg_error_mgr m_errors{};
    jpeg_progress_mgr m_progress{};
    bool m_created = false;
    std::jmp_buf m_jump{};
    char m_message[JMSG_LENGTH_MAX] = {};
};

} // namespace pf::detail
