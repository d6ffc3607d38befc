/*
 * Runs libjpeg over an in-memory file in two phases, readHeader and readPixels. decode checks the
 * limits between them, then turns the raw bytes into premultiplied words. The callbacks find the
 * decoder through client_data; a fatal error, a warning or too many scans leaves its text in
 * m_message and jumps back, and failure builds the Error from that text.
 */
#include "platform/graphics/detail/JpegDecoder.hpp"

#include "platform/graphics/detail/Pixels.hpp"

#include <cstring>
#include <string>

namespace pf::detail {

JpegDecoder::JpegDecoder(std::span<const std::uint8_t> bytes, const ImageLimits& limits)
    : m_bytes(bytes)
    , m_limits(limits)
{
    // The error handler must be in place before jpeg_create_decompress, which can itself fail
    // through error_exit.
    m_info.err = jpeg_std_error(&m_errors);
    m_errors.error_exit = stop;
    m_errors.emit_message = onMessage;
    m_info.client_data = this;
    m_progress.progress_monitor = onProgress;
}

JpegDecoder::~JpegDecoder()
{
    if (m_created) {
        jpeg_destroy_decompress(&m_info);
    }
}

Result<BitmapDataPtr> JpegDecoder::decode()
{
    if (!readHeader()) {
        return failure();
    }
    if (auto refused = m_limits.refusal(m_info.image_width, m_info.image_height)) {
        return Error{*refused};
    }
    auto data = std::make_shared<BitmapData>(int(m_info.image_width), int(m_info.image_height), true, 0);
    cairo_surface_flush(data->surface());
    if (!readPixels(*data)) {
        return failure();
    }
    for (int y = 0; y < data->height(); ++y) {
        // The library fills alpha with 255 for this colour space, so this pass only reorders the
        // bytes into words.
        premultiplyRgbaRow(data->row(y), data->width());
    }
    data->markDirty();
    return data;
}

// Reads the markers up to the first scan and asks for straight R, G, B, A bytes.
bool JpegDecoder::readHeader()
{
    if (setjmp(m_jump) != 0) {
        return false;
    }
    // Set before the call so that a failure halfway is still cleaned up; m_info starts zeroed,
    // which jpeg_destroy_decompress accepts.
    m_created = true;
    jpeg_create_decompress(&m_info);
    // Creation clears the struct except for err and client_data, so the progress monitor can be
    // attached only now.
    m_info.progress = &m_progress;
    jpeg_mem_src(&m_info, m_bytes.data(), static_cast<unsigned long>(m_bytes.size()));
    jpeg_read_header(&m_info, TRUE);
    m_info.out_color_space = JCS_EXT_RGBA;
    return true;
}

bool JpegDecoder::readPixels(BitmapData& data)
{
    // A jump buffer is dead once the function that set it returns, so the one from readHeader
    // cannot serve here.
    if (setjmp(m_jump) != 0) {
        return false;
    }
    jpeg_start_decompress(&m_info);
    // The bitmap was sized from the header, and a wider row or pixel would write past its rows.
    if (m_info.output_width != JDIMENSION(data.width()) || m_info.output_height != JDIMENSION(data.height()) ||
        m_info.output_components != 4) {
        std::strcpy(m_message, "unexpected output layout");
        return false;
    }
    while (m_info.output_scanline < m_info.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(data.row(int(m_info.output_scanline)));
        if (jpeg_read_scanlines(&m_info, &row, 1) != 1) {
            std::strcpy(m_message, "no more scanlines");
            return false;
        }
    }
    // Reads on to the end marker and may still raise an error, so it stays under the jump point.
    jpeg_finish_decompress(&m_info);
    return true;
}

Error JpegDecoder::failure() const
{
    return Error{std::string("JPEG: ") + m_message};
}

void JpegDecoder::stop(j_common_ptr info)
{
    auto* self = static_cast<JpegDecoder*>(info->client_data);
    (*info->err->format_message)(info, self->m_message);
    std::longjmp(self->m_jump, 1);
}

// A warning (level -1) means damaged data that the library would otherwise paper over; traces are dropped.
void JpegDecoder::onMessage(j_common_ptr info, int level)
{
    if (level < 0) {
        stop(info);
    }
}

void JpegDecoder::onProgress(j_common_ptr info)
{
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    // The cast holds only for a decompressor. Scan 500 still passes and scan 501 stops; each scan
    // can cover the whole image, so decoding time grows with their number.
    if (info->is_decompressor && decompress->input_scan_number > MaxScans) {
        auto* self = static_cast<JpegDecoder*>(info->client_data);
        std::snprintf(self->m_message, sizeof self->m_message, "more than %d scans", MaxScans);
        std::longjmp(self->m_jump, 1);
    }
}

} // namespace pf::detail
