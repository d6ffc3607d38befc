// Renders a symbol of a movie (the root timeline by default) at a frame and scale into a PNG.

#include "platform/core/Log.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/core/VirtualClock.hpp"
#include "platform/display/Stage.hpp"
#include "platform/movie/ClassSpace.hpp"
#include "platform/movie/Movie.hpp"
#include "platform/movie/MovieClip.hpp"
#include "platform/render/Renderer.hpp"

#include <cairo.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr const char* Usage =
    "usage: movie-view FILE.movie [--symbol NAME] [--frame N] [--scale S] [--quality Q] --out OUT.png\n"
    "  --symbol  the symbol to draw (default: TIMELINE)\n"
    "  --frame   the frame to show, from 1 (default: 1)\n"
    "  --scale   pixels per movie unit (default: 1)\n"
    "  --quality low, medium, high or best (default: best)\n"
    "The picture covers the symbol's bounds at that frame, with a 1-pixel margin.\n";

// Empty file and out strings mean "not given"; parseArguments checks them at the end, since both
// are required while the other fields have usable defaults.
struct Options {
    std::string file;
    std::string symbol{pf::Movie::RootSymbol};
    int frame = 1;
    double scale = 1.0;
    pf::RenderQuality quality = pf::RenderQuality::Best;
    std::string out;
};

// Fills options in place and returns false at the first bad argument, so after a failure options
// may be half filled and must not be used. A repeated option overwrites the earlier value, but a
// second file name is rejected.
bool parseArguments(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // An option in last place has no value, so it matches none of the option branches and ends
        // in the final else as an error.
        bool hasValue = i + 1 < argc;
        std::string_view value = hasValue ? argv[i + 1] : "";
        if (arg == "--symbol" && hasValue) {
            options.symbol = value;
        } else if (arg == "--frame" && hasValue) {
            auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), options.frame);
            // Comparing p with the end rejects trailing characters: "12x" parses as 12 but leaves
            // p at the x.
            if (ec != std::errc() || p != value.data() + value.size() || options.frame < 1) {
                return false;
            }
        } else if (arg == "--scale" && hasValue) {
            auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), options.scale);
            // Written as !(scale > 0) so that NaN fails too; infinity is caught by the upper limit
            // of 64.
            if (ec != std::errc() || p != value.data() + value.size() || !(options.scale > 0) || options.scale > 64) {
                return false;
            }
        } else if (arg == "--quality" && hasValue) {
            auto quality = pf::parseRenderQuality(value);
            if (!quality) {
                return false;
            }
            options.quality = *quality;
        } else if (arg == "--out" && hasValue) {
            options.out = value;
        } else if (!arg.starts_with("--") && options.file.empty()) {
            options.file = arg;
            // A file name is a single argument, so this skips the extra ++i below that steps over
            // an option's value.
            continue;
        } else {
            return false;
        }
        ++i;
    }
    return !options.file.empty() && !options.out.empty();
}

int run(const Options& options)
{
    // Declared first so that it outlives the class space, movie and display object, as locals are
    // destroyed in reverse order.
    pf::Runtime runtime(std::make_unique<pf::VirtualClock>());
    auto space = pf::ClassSpace::createApplication();
    auto movie = pf::Movie::loadFile(options.file, space);
    if (!movie) {
        std::fprintf(stderr, "movie-view: %s\n", movie.error().c_str());
        return 1;
    }
    pf::DisplayObjectPtr object =
        options.symbol == pf::Movie::RootSymbol ? (*movie)->rootContent() : space->create(options.symbol);
    if (!object) {
        std::fprintf(stderr, "movie-view: %s has no symbol '%s'\n", options.file.c_str(), options.symbol.c_str());
        return 1;
    }
    // The frame has to be set before the bounds are measured, because they size the picture. For
    // an object that is not a MovieClip, --frame has no effect.
    if (auto clip = std::dynamic_pointer_cast<pf::MovieClip>(object)) {
        clip->mcGotoAndStop(options.frame);
    }
    pf::Rectangle bounds = object->getBounds(object.get());
    // Rounds up and adds one margin pixel per side: a width of 100.5 at scale 2 gives 201 + 2 =
    // 203.
    int width = std::max(1, static_cast<int>(std::ceil(bounds.width * options.scale)) + 2);
    int height = std::max(1, static_cast<int>(std::ceil(bounds.height * options.scale)) + 2);
    if (width > 8192 || height > 8192) {
        std::fprintf(stderr, "movie-view: the picture would be %d x %d pixels; lower --scale\n", width, height);
        return 1;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    pf::Matrix base = pf::Matrix::scaling(options.scale, options.scale);
    // Moves the top left corner of the bounds to pixel (1, 1). With bounds.x = -10 and scale 2 the
    // offset is 21, so the left edge lands at -20 + 21 = 1.
    base.translate(1 - bounds.x * options.scale, 1 - bounds.y * options.scale);
    pf::Renderer().render(*object, cr, base, options.quality);
    cairo_destroy(cr);
    bool written = pf::writePng(surface, options.out);
    // Released before the result is tested, so both outcomes free the surface.
    cairo_surface_destroy(surface);
    if (!written) {
        std::fprintf(stderr, "movie-view: cannot write %s\n", options.out.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseArguments(argc, argv, options)) {
        std::fputs(Usage, stderr);
        // Exit code 2 marks a usage error, while run returns 1 for failures in loading, drawing or
        // writing.
        return 2;
    }
    return run(options);
}
