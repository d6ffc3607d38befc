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
    // Sized for a phone: at these limits a load or a first frame holds the loop well under a second, and what
    // it keeps to about a hundred MB (bench/MovieLimitsBench.cpp measures them).
    struct Limits {
        std::size_t maxBytes = 16u << 20;
        std::size_t maxSymbols = 100000;
        // A clip's frames may all become bitmaps: 300 frames of a 400 × 400 pixel sprite keep 183 MB.
        int maxFrames = 300;
        // Placement states baked over all tracks and frames of the file.
        std::size_t maxStates = 500000;
        // Path commands over all shapes of the file.
        std::size_t maxPathCommands = 500000;
        // Objects that building one frame of one instance makes, nested instances included.
        std::size_t maxObjects = 5000;

        // What drawing costs. Per element:
        std::size_t maxShapePathCommands = 20000;
        std::size_t maxGradientStops = 16;
        double maxStrokeWidth = 100;
        std::size_t maxTextBytes = 16384;
        std::size_t maxFilters = 3;
        // Over one placement's filters: the passes over the picture (a blur's quality, at least one a filter,
        // a convolution one per nine cells of its matrix) and the blur times the quality, which is how far the
        // filtered picture reaches beyond the object.
        int maxFilterPasses = 3;
        double maxBlurReach = 255;

        // Per frame of one instance, nested instances at their heaviest frame included:
        std::size_t maxFramePathCommands = 100000;
        std::size_t maxFrameTextBytes = 65536;
        // A filter pass over a full screen takes about a quarter of a second, a gradient fill a twentieth.
        std::size_t maxFrameFilterPasses = 3;
        std::size_t maxFrameGradientFills = 12;
        // Path commands times the stroke width, over the stroked paths.
        std::size_t maxFrameStrokeWork = 1000000;
        // The area of what is drawn (each shape's, text's and bitmap's bounds through its placement), in stage
        // areas of 960 × 640 units: one takes about 2 ms to fill at 2048 × 1536, 8 ms in a translucent placement.
        double maxFrameStageAreas = 100;
    };

    static Result<std::shared_ptr<const MovieData>> parse(std::string_view xml, std::string_view fileName);
    static Result<std::shared_ptr<const MovieData>> parse(std::string_view xml, std::string_view fileName,
                                                          const Limits& limits);
};

} // namespace pf
