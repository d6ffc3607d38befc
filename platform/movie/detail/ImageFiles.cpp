/*
 * Reads and decodes the image files a movie lists and returns the bitmaps keyed by the source name
 * the movie uses. A file that cannot be read or decoded adds a line to problems and leaves its
 * name out of the map, and the loop goes on with the next image.
 */
#include "platform/movie/detail/ImageFiles.hpp"

#include "platform/core/RegularFile.hpp"
#include "platform/graphics/ImageDecoder.hpp"

#include <cstdint>
#include <filesystem>
#include <span>

namespace pf::detail {
namespace {

// An image of a movie may be drawn on every frame of a clip turned into bitmaps: 2048 px a side, 16 MB decoded.
const ImageLimits MovieImageLimits{.maxSide = MovieImageMaxSide,
                                   .maxPixels = std::size_t(MovieImageMaxSide) * MovieImageMaxSide};

} // namespace

MovieLibrary::Images loadImages(const MovieData& data, const std::string& folder, std::vector<std::string>& problems)
{
    MovieLibrary::Images images;
    for (const std::string& source : data.images) {
        std::string path = (std::filesystem::path(folder) / source).string();
        const Result<std::string> bytes = RegularFile::read(path, MovieImageLimits.maxBytes);
        if (!bytes) {
            problems.push_back(data.fileName + ": image '" + source + "' not loaded: " + bytes.error());
            continue;
        }
        // The span points into bytes, which must stay alive until the decoding is done.
        Result<BitmapDataPtr> decoded = decodeImage(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), path, MovieImageLimits);
        if (decoded) {
            images.emplace(source, *decoded);
        } else {
            problems.push_back(data.fileName + ": image '" + source + "' not loaded: " + decoded.error());
        }
    }
    return images;
}

} // namespace pf::detail
