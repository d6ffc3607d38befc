/*
 * Decodes the first frame of an in-memory GIF through giflib. decode opens the data, checks the
 * logical screen's size and walks the records: an extension may set m_transparent, which has to be
 * known before the frame because the palette is built from it, and the first image descriptor ends
 * the walk in readFirstFrame. onRead feeds giflib from m_bytes and moves m_at forward. The handle
 * stays in m_gif until the destructor closes it, so the early returns need no cleanup.
 */
#include "platform/graphics/detail/GifDecoder.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace pf::detail {
namespace {

using Palette = std::array<std::uint32_t, 256>;

// Straight 0xAARRGGBB colours (opaque, so already premultiplied); the transparent index and the entries past the
// table are 0.
Palette paletteOf(const ColorMapObject& colours, int transparent)
{
    Palette palette{};
    // The palette has 256 entries whatever the table's size, so any byte of a decoded line is a
    // valid index.
    const int count = std::clamp(colours.ColorCount, 0, int(palette.size()));
    for (int i = 0; i < count; ++i) {
        const GifColorType& c = colours.Colors[i];
        palette[std::size_t(i)] = 0xFF000000u | std::uint32_t(c.Red) << 16 | std::uint32_t(c.Green) << 8 | c.Blue;
    }
    if (transparent >= 0 && transparent < int(palette.size())) {
        palette[std::size_t(transparent)] = 0;
    }
    return palette;
}

// The frame row that the `index`-th stored line fills: in order, or in the four passes of an interlaced frame.
int frameRow(int index, int height, bool interlaced)
{
    if (!interlaced) {
        return index;
    }
    static constexpr int Starts[] = {0, 4, 2, 1};
    static constexpr int Steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        const int count = height > Starts[pass] ? (height - Starts[pass] + Steps[pass] - 1) / Steps[pass] : 0;
        if (index < count) {
            return Starts[pass] + index * Steps[pass];
        }
        index -= count;
    }
    // Reached only for an index of height or more, which the loop in readFirstFrame does not pass.
    return height;
}

} // namespace

GifDecoder::GifDecoder(std::span<const std::uint8_t> bytes, const ImageLimits& limits)
    : m_bytes(bytes)
    , m_limits(limits)
{
}

GifDecoder::~GifDecoder()
{
    if (m_gif != nullptr) {
        int ignored = 0;
        DGifCloseFile(m_gif, &ignored);
    }
}

Result<BitmapDataPtr> GifDecoder::decode()
{
    int code = 0;
    // DGifOpen reads the signature and the screen descriptor through onRead, so SWidth and SHeight
    // are set once it returns. The first argument becomes UserData, where onRead finds this
    // object.
    m_gif = DGifOpen(this, onRead, &code);
    if (m_gif == nullptr) {
        return failure(code);
    }
    if (auto refused = m_limits.refusal(std::uint32_t(m_gif->SWidth), std::uint32_t(m_gif->SHeight))) {
        return Error{*refused};
    }
    // Each record takes at least one byte, so this ends within the data.
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(m_gif, &type) == GIF_ERROR) {
            return failure(m_gif->Error);
        }
        switch (type) {
        case EXTENSION_RECORD_TYPE:
            if (!readExtension()) {
                return failure(m_gif->Error);
            }
            break;
        case IMAGE_DESC_RECORD_TYPE:
            return readFirstFrame();
        case TERMINATE_RECORD_TYPE:
            return Error{"GIF: no frame"};
        default:
            return Error{"GIF: unknown record"};
        }
    }
}

bool GifDecoder::readExtension()
{
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(m_gif, &code, &block) == GIF_ERROR) {
        return false;
    }
    // Byte 0 of a giflib block is its length; the data bytes after it are flags, a two-byte delay
    // and the colour index, which counts only when bit 0 of the flags is set. A later control
    // block replaces an earlier one.
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
        m_transparent = (block[1] & 1) != 0 ? block[4] : -1;
    }
    // The remaining sub-blocks must be read off, or the next record type would be taken from the
    // middle of this extension; giflib sets block to null after the last.
    while (block != nullptr) {
        if (DGifGetExtensionNext(m_gif, &block) == GIF_ERROR) {
            return false;
        }
    }
    return true;
}

Result<BitmapDataPtr> GifDecoder::readFirstFrame()
{
    if (DGifGetImageDesc(m_gif) == GIF_ERROR) {
        return failure(m_gif->Error);
    }
    const GifImageDesc frame = m_gif->Image;
    // The frame has its own size, which may exceed the screen's, and the line buffer is allocated
    // from it.
    if (auto refused = m_limits.refusal(std::uint32_t(frame.Width), std::uint32_t(frame.Height))) {
        return Error{"frame " + *refused};
    }
    // A frame's own colour table takes precedence over the global one.
    const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : m_gif->SColorMap;
    if (colours == nullptr) {
        return Error{"GIF: no colour table"};
    }
    const Palette palette = paletteOf(*colours, m_transparent);
    auto data = std::make_shared<BitmapData>(m_gif->SWidth, m_gif->SHeight, true, 0);
    // Cairo needs a flush before its pixels are written directly, and word of the change
    // afterwards, hence markDirty at the end.
    cairo_surface_flush(data->surface());
    std::vector<GifPixelType> line(std::size_t(frame.Width));
    // On a screen 100 wide, a frame 40 wide at left 80 shows 20 columns; one past the right edge
    // shows 0. GIF stores the offsets unsigned, so there is nothing to clip at the left or top.
    const int columns = std::clamp(data->width() - frame.Left, 0, frame.Width);
    for (int index = 0; index < frame.Height; ++index) {
        // Lines are compressed as one stream, so a line that falls outside the screen is still
        // read before it is skipped.
        if (DGifGetLine(m_gif, line.data(), frame.Width) == GIF_ERROR) {
            return failure(m_gif->Error);
        }
        const int y = frame.Top + frameRow(index, frame.Height, frame.Interlace);
        if (y >= data->height() || columns == 0) {
            continue;
        }
        std::uint32_t* out = data->row(y) + frame.Left;
        for (int x = 0; x < columns; ++x) {
            out[x] = palette[line[std::size_t(x)]];
        }
    }
    data->markDirty();
    return data;
}

Error GifDecoder::failure(int code)
{
    if (code == D_GIF_ERR_READ_FAILED) {
        return Error{"GIF: truncated: the data ends early"};
    }
    const char* why = GifErrorString(code);
    return Error{std::string("GIF: ") + (why != nullptr ? why : "error " + std::to_string(code))};
}

// Hands out the next bytes, fewer at the end of the data: giflib then reports a failed read.
int GifDecoder::onRead(GifFileType* gif, GifByteType* out, int length)
{
    auto* self = static_cast<GifDecoder*>(gif->UserData);
    // m_at never passes the size, so the subtraction cannot wrap, and a negative length counts as
    // 0 instead of turning into a huge size_t.
    const std::size_t count = std::min(std::size_t(std::max(length, 0)), self->m_bytes.size() - self->m_at);
    if (count > 0) {
        std::memcpy(out, self->m_bytes.data() + self->m_at, count);
        self->m_at += count;
    }
    return int(count);
}

} // namespace pf::detail
