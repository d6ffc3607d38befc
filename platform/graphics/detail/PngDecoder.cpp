/*
 * Runs libpng over an in-memory file: readHeader sets the limits and the output format, decode
 * checks the size and lays out row pointers into a new bitmap, and readPixels fills them. The rows
 * are premultiplied only after that. onRead supplies bytes from m_at onwards, while onError and
 * onWarning keep their text in fixed buffers that failure joins into one Error. Both libpng
 * structs belong to this object and are freed by the destructor.
 */
#include "platform/graphics/detail/PngDecoder.hpp"

#include "platform/graphics/detail/Pixels.hpp"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

namespace pf::detail {
namespace {

// The most one ancillary chunk may take once decompressed, and how many such chunks are kept.
constexpr png_alloc_size_t MaxChunkBytes = 1u << 20;
constexpr png_uint_32 MaxKeptChunks = 64;

} // namespace

PngDecoder::PngDecoder(std::span<const std::uint8_t> bytes, const ImageLimits& limits)
    : m_bytes(bytes)
    , m_limits(limits)
{
}

PngDecoder::~PngDecoder()
{
    if (m_png != nullptr) {
        png_destroy_read_struct(&m_png, m_info != nullptr ? &m_info : nullptr, nullptr);
    }
}

Result<BitmapDataPtr> PngDecoder::decode()
{
    m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, onError, onWarning);
    m_info = m_png != nullptr ? png_create_info_struct(m_png) : nullptr;
    // Covers both allocations, since m_info is also null when m_png could not be created.
    if (m_info == nullptr) {
        return Error{"PNG: out of memory"};
    }
    if (!readHeader()) {
        return failure();
    }
    const png_uint_32 width = png_get_image_width(m_png, m_info);
    const png_uint_32 height = png_get_image_height(m_png, m_info);
    if (auto refused = m_limits.refusal(width, height)) {
        return Error{*refused};
    }
    // libpng writes straight into the bitmap's rows, so a row of anything but four bytes a pixel
    // must stop here.
    if (png_get_rowbytes(m_png, m_info) != png_size_t(width) * 4) {
        return Error{"PNG: unexpected row layout"};
    }
    auto data = std::make_shared<BitmapData>(int(width), int(height), true, 0);
    cairo_surface_flush(data->surface());
    // This vector lives here and not in readPixels, because a longjmp out of that function would
    // skip its destructor.
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y) {
        rows[y] = reinterpret_cast<png_bytep>(data->row(int(y)));
    }
    if (!readPixels(rows.data())) {
        return failure();
    }
    // An interlaced image comes back to its rows in several passes, so they can be converted only
    // once all are read.
    for (png_uint_32 y = 0; y < height; ++y) {
        premultiplyRgbaRow(data->row(int(y)), int(width));
    }
    data->markDirty();
    return data;
}

// Reads up to the image data and sets the output to 8-bit straight R, G, B, A bytes.
bool PngDecoder::readHeader()
{
    if (setjmp(png_jmpbuf(m_png)) != 0) {
        return false;
    }
    const auto side = png_uint_32(std::clamp(m_limits.maxSide, 1, BitmapData::MaxSide));
    // A side over the limit is refused inside png_read_info; the pixel count is left to refusal in
    // decode.
    png_set_user_limits(m_png, side, side);
    png_set_chunk_malloc_max(m_png, MaxChunkBytes);
    png_set_chunk_cache_max(m_png, MaxKeptChunks);
    png_set_keep_unknown_chunks(m_png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_read_fn(m_png, this, onRead);
    png_read_info(m_png, m_info);
    // Palette and low-depth grey images become 8-bit and a transparent colour becomes alpha;
    // 16-bit samples are then scaled down, grey is spread to three channels and images without
    // alpha get 255.
    png_set_expand(m_png);
    png_set_scale_16(m_png);
    png_set_gray_to_rgb(m_png);
    png_set_add_alpha(m_png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(m_png);
    // Applies the transforms requested above, so that png_get_rowbytes in decode reports the
    // converted layout.
    png_read_update_info(m_png, m_info);
    return true;
}

bool PngDecoder::readPixels(png_bytep* rows)
{
    if (setjmp(png_jmpbuf(m_png)) != 0) {
        return false;
    }
    png_read_image(m_png, rows);
    // Reads through to the closing chunk, so data cut off after the last pixel is an error too.
    png_read_end(m_png, nullptr);
    return true;
}

// The error, with the first warning when there was one: libpng gives the reason for a refused header that way.
Error PngDecoder::failure() const
{
    std::string why = std::string("PNG: ") + m_message;
    if (m_warning[0] != '\0') {
        why += std::string(" (") + m_warning + ")";
    }
    return Error{why};
}

void PngDecoder::onError(png_structp png, png_const_charp message)
{
    auto* self = static_cast<PngDecoder*>(png_get_error_ptr(png));
    // Copies at most 159 characters; the buffer starts zeroed and its last byte is never written,
    // so the text stays terminated.
    std::strncpy(self->m_message, message != nullptr ? message : "error", sizeof self->m_message - 1);
    png_longjmp(png, 1);
}

void PngDecoder::onWarning(png_structp png, png_const_charp message)
{
    auto* self = static_cast<PngDecoder*>(png_get_error_ptr(png));
    // Later warnings are dropped. A warning does not fail the decode; it is quoted only if an
    // error follows.
    if (self->m_warning[0] == '\0' && message != nullptr) {
        std::strncpy(self->m_warning, message, sizeof self->m_warning - 1);
    }
}

// Hands out the next bytes; running past the end is an error, so a truncated file never decodes.
void PngDecoder::onRead(png_structp png, png_bytep out, png_size_t length)
{
    auto* self = static_cast<PngDecoder*>(png_get_io_ptr(png));
    // Compares with what is left rather than adding length to m_at, a sum that could wrap.
    if (length > self->m_bytes.size() - self->m_at) {
        png_error(png, "truncated: the data ends early");
    }
    if (length > 0) {
        std::memcpy(out, self->m_bytes.data() + self->m_at, length);
        self->m_at += length;
    }
}

} // namespace pf::detail
