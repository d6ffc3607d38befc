#include "platform/graphics/ImageDecoder.hpp"

#include "platform/graphics/detail/Pixels.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <vector>

namespace pf {
namespace {

enum class ImageType { Png, Jpeg, Gif };

struct Size {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

std::optional<ImageType> sniff(std::span<const std::uint8_t> b)
{
    static constexpr std::uint8_t Png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() >= 8 && std::equal(std::begin(Png), std::end(Png), b.begin())) {
        return ImageType::Png;
    }
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) {
        return ImageType::Jpeg;
    }
    if (b.size() >= 6 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F' && b[3] == '8' && (b[4] == '7' || b[4] == '9') &&
        b[5] == 'a') {
        return ImageType::Gif;
    }
    return std::nullopt;
}

std::uint32_t bigEndian(std::span<const std::uint8_t> b, std::size_t at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) {
        v = v << 8 | b[at + i];
    }
    return v;
}

// The frame size from a JPEG's start-of-frame marker.
std::optional<Size> jpegSize(std::span<const std::uint8_t> b)
{
    std::size_t at = 2;
    while (at + 4 <= b.size()) {
        if (b[at] != 0xFF) {
            return std::nullopt;
        }
        const std::uint8_t marker = b[at + 1];
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        const std::uint32_t length = bigEndian(b, at + 2, 2);
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            if (at + 9 > b.size()) {
                return std::nullopt;
            }
            return Size{bigEndian(b, at + 7, 2), bigEndian(b, at + 5, 2)};
        }
        if (length < 2) {
            return std::nullopt;
        }
        at += 2 + length;
    }
    return std::nullopt;
}

std::optional<Size> headerSize(ImageType type, std::span<const std::uint8_t> b)
{
    switch (type) {
    case ImageType::Png:
        if (b.size() < 24) {
            return std::nullopt;
        }
        return Size{bigEndian(b, 16, 4), bigEndian(b, 20, 4)};
    case ImageType::Gif:
        if (b.size() < 10) {
            return std::nullopt;
        }
        return Size{std::uint32_t(b[6] | b[7] << 8), std::uint32_t(b[8] | b[9] << 8)};
    case ImageType::Jpeg:
        return jpegSize(b);
    }
    return std::nullopt;
}

// Whether every chunk of a PNG lies within the bytes, up to its end chunk. The PNG reader under the decoder can
// loop without end on a chunk whose length runs past the data, so such files are refused before it sees them.
bool pngChunksFit(std::span<const std::uint8_t> b)
{
    constexpr std::uint32_t MaxChunkLength = 0x7FFFFFFF;
    std::size_t at = 8;
    while (at + 12 <= b.size()) {
        const std::uint32_t length = bigEndian(b, at, 4);
        if (length > MaxChunkLength || length > b.size() - at - 12) {
            return false;
        }
        if (std::equal(b.begin() + static_cast<std::ptrdiff_t>(at + 4), b.begin() + static_cast<std::ptrdiff_t>(at + 8),
                       "IEND")) {
            return true;
        }
        at += 12 + length;
    }
    return false;
}

bool withinLimits(Size size, const ImageLimits& limits)
{
    const auto side = static_cast<std::uint32_t>(std::max(limits.maxSide, 0));
    return size.width > 0 && size.height > 0 && size.width <= side && size.height <= side &&
           std::size_t(size.width) * size.height <= limits.maxPixels;
}

Error failure(std::string_view source, std::string_view why)
{
    return Error{"image " + std::string(source) + ": " + std::string(why)};
}

} // namespace

bool isImagePath(std::string_view path)
{
    path = path.substr(0, path.find('?'));
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos) {
        return false;
    }
    std::string extension(path.substr(dot + 1));
    for (char& ch : extension) {
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return extension == "png" || extension == "jpg" || extension == "jpeg" || extension == "gif";
}

Result<BitmapDataPtr> decodeImage(std::span<const std::uint8_t> bytes, std::string_view source,
                                  const ImageLimits& limits)
{
    if (bytes.size() > limits.maxBytes || bytes.size() > std::size_t(std::numeric_limits<int>::max())) {
        return failure(source, "larger than " + std::to_string(limits.maxBytes) + " bytes");
    }
    const auto type = sniff(bytes);
    if (!type) {
        return failure(source, "not a PNG, JPEG or GIF image");
    }
    const auto size = headerSize(*type, bytes);
    if (!size) {
        return failure(source, "truncated or malformed header");
    }
    if (!withinLimits(*size, limits)) {
        return failure(source, "size " + std::to_string(size->width) + "x" + std::to_string(size->height) +
                                   " outside the limits");
    }
    if (*type == ImageType::Png && !pngChunksFit(bytes)) {
        return failure(source, "truncated PNG: a chunk runs past the end of the data");
    }
    static constexpr const char* TypeNames[] = {"PNG", "JPG", "GIF"};
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* decoded =
        stream != nullptr ? IMG_LoadTyped_RW(stream, 1, TypeNames[static_cast<int>(*type)]) : nullptr;
    if (decoded == nullptr) {
        return failure(source, std::string("decode failed: ") + IMG_GetError());
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(decoded);
    if (argb == nullptr) {
        return failure(source, std::string("conversion failed: ") + SDL_GetError());
    }
    if (!withinLimits({std::uint32_t(argb->w), std::uint32_t(argb->h)}, limits)) {
        SDL_FreeSurface(argb);
        return failure(source, "decoded size outside the limits");
    }
    auto data = std::make_shared<BitmapData>(argb->w, argb->h, true, 0);
    cairo_surface_flush(data->surface());
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                                std::size_t(y) * argb->pitch);
        std::uint32_t* out = data->row(y);
        for (int x = 0; x < argb->w; ++x) {
            out[x] = detail::premultiply(in[x]);
        }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    data->markDirty();
    return data;
}

Result<BitmapDataPtr> decodeImageFile(const std::string& path, const ImageLimits& limits)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return failure(path, "cannot be read");
    }
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    if (length < 0) {
        return failure(path, "cannot be read");
    }
    if (static_cast<std::uint64_t>(length) > limits.maxBytes) {
        return failure(path, "larger than " + std::to_string(limits.maxBytes) + " bytes");
    }
    in.seekg(0, std::ios::beg);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), length)) {
        return failure(path, "cannot be read");
    }
    return decodeImage(bytes, path, limits);
}

} // namespace pf
