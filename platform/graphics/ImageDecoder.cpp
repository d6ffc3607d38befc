/*
 * Turns a block of bytes into a bitmap by matching its leading signature and handing it to the
 * PNG, JPEG or GIF decoder. The byte count is checked first, then the type; the decoders call
 * ImageLimits::refusal themselves once a header has given them a size. Their errors carry no
 * source name, so failure adds it in one place.
 */
#include "platform/graphics/ImageDecoder.hpp"

#include "platform/graphics/detail/GifDecoder.hpp"
#include "platform/graphics/detail/JpegDecoder.hpp"
#include "platform/graphics/detail/PngDecoder.hpp"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace pf {
namespace {

enum class ImageType { Png, Jpeg, Gif };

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

Result<BitmapDataPtr> decodeAs(ImageType type, std::span<const std::uint8_t> bytes, const ImageLimits& limits)
{
    switch (type) {
    case ImageType::Png:
        return detail::PngDecoder(bytes, limits).decode();
    case ImageType::Jpeg:
        return detail::JpegDecoder(bytes, limits).decode();
    case ImageType::Gif:
        return detail::GifDecoder(bytes, limits).decode();
    }
    return Error{"unknown type"};
}

Error failure(std::string_view source, std::string_view why)
{
    return Error{"image " + std::string(source) + ": " + std::string(why)};
}

} // namespace

std::optional<std::string> ImageLimits::refusal(std::uint32_t width, std::uint32_t height) const
{
    // A negative maxSide becomes 0, which refuses every size, and a large one is lowered to
    // MaxSide, so an accepted side fits in an int.
    const auto side = static_cast<std::uint32_t>(std::clamp(maxSide, 0, BitmapData::MaxSide));
    // The product is taken in size_t, since in 32-bit arithmetic 65536 x 65536 would wrap to 0 and
    // pass the pixel cap.
    if (width > 0 && height > 0 && width <= side && height <= side && std::size_t(width) * height <= maxPixels) {
        return std::nullopt;
    }
    return "size " + std::to_string(width) + "x" + std::to_string(height) + " outside the limits";
}

bool isImagePath(std::string_view path)
{
    path = path.substr(0, path.find('?'));
    const std::size_t dot = path.rfind('.');
    // The last dot must lie in the last path segment: "a.png/b" has a slash after it and is no
    // image, while "a/b.PNG?x=1" is one.
    if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos) {
        return false;
    }
    std::string extension(path.substr(dot + 1));
    for (char& ch : extension) {
        // tolower is undefined for a negative char, hence the cast to unsigned char.
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return extension == "png" || extension == "jpg" || extension == "jpeg" || extension == "gif";
}

Result<BitmapDataPtr> decodeImage(std::span<const std::uint8_t> bytes, std::string_view source,
                                  const ImageLimits& limits)
{
    if (bytes.size() > limits.maxBytes) {
        return failure(source, "larger than " + std::to_string(limits.maxBytes) + " bytes");
    }
    const auto type = sniff(bytes);
    if (!type) {
        return failure(source, "not a PNG, JPEG or GIF image");
    }
    auto decoded = decodeAs(*type, bytes, limits);
    if (!decoded) {
        return failure(source, decoded.error());
    }
    return decoded;
}

} // namespace pf
