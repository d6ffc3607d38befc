#pragma once

#include "platform/movie/MovieLibrary.hpp"

#include <string>
#include <vector>

namespace pf::detail {

// The largest image a movie may show, in pixels (a bitmap draws one unit a pixel): 2048 a side.
constexpr int MovieImageMaxSide = 2048;

// Decodes the images a movie names from the files beside it; one problem line per image that fails.
MovieLibrary::Images loadImages(const MovieData& data, const std::string& folder, std::vector<std::string>& problems);

} // namespace pf::detail
