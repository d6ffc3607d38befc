#pragma once

#include "platform/core/Result.hpp"
#include "platform/movie/MovieData.hpp"

#include <cstddef>
#include <memory>
#include <string_view>

namespace pf {

// Reads the XML of a .movie file (the format is docs/movie-format.md) into MovieData. Not XML, a wrong root or a
// broken limit is an Error naming the file and the place; a bad element inside (a bad number, an unknown command,
// a missing reference) is skipped and listed in MovieData::problems, and the rest loads.
class MovieParser {
public:
    struct Limits {
        std::size_t maxBytes = 64u << 20;
        std::size_t maxSymbols = 100000;
        int maxFrames = 16000;
        // Placement states baked over all tracks and frames of the file.
        std::size_t maxStates = 4000000;
        // Path commands over all shapes of the file.
        std::size_t maxPathCommands = 2000000;
        // Objects that building one frame of one instance makes, nested instances included.
        std::size_t maxObjects = 200000;
    };

    static Result<std::shared_ptr<const MovieData>> parse(std::string_view xml, std::string_view fileName);
    static Result<std::shared_ptr<const MovieData>> parse(std::string_view xml, std::string_view fileName,
                                                          const Limits& limits);
};

} // namespace pf
