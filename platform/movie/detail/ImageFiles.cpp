#include "platform/movie/detail/ImageFiles.hpp"

#include "platform/graphics/ImageDecoder.hpp"

#include <filesystem>

namespace pf::detail {

MovieLibrary::Images loadImages(const MovieData& data, const std::string& folder, std::vector<std::string>& problems)
{
    MovieLibrary::Images images;
    for (const std::string& source : data.images) {
        std::string path = (std::filesystem::path(folder) / source).string();
        Result<BitmapDataPtr> decoded = decodeImageFile(path);
        if (decoded) {
            images.emplace(source, *decoded);
        } else {
            problems.push_back(data.fileName + ": image '" + source + "' not loaded: " + decoded.error());
        }
    }
    return images;
}

} // namespace pf::detail
