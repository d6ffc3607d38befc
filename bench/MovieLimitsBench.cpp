// The worst cases that the movie format's limits allow: how long one call holds the loop and how much memory the
// result takes, at the current limits and at the former ones.

#include "framework/bitmap/BitmapMovieClip.hpp"
#include "framework/bitmap/BitmapMovieClipMgr.hpp"
#include "platform/core/Log.hpp"
#include "platform/graphics/BitmapData.hpp"
#include "platform/graphics/ImageDecoder.hpp"
#include "platform/movie/ClassSpace.hpp"
#include "platform/movie/Movie.hpp"
#include "platform/movie/MovieClip.hpp"
#include "platform/movie/MovieLibrary.hpp"
#include "platform/movie/MovieParser.hpp"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <malloc.h>
#include <memory>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int FormerFrames = 16000;
constexpr std::size_t FormerStates = 4000000;
constexpr std::size_t FormerObjects = 200000;

std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Limits wide enough for the former worst cases, so that both sizes can be measured.
pf::MovieParser::Limits formerLimits()
{
    pf::MovieParser::Limits limits;
    limits.maxFrames = FormerFrames;
    limits.maxStates = FormerStates;
    limits.maxObjects = FormerObjects;
    return limits;
}

// One symbol of `frames` frames whose `tracks` placements each tween across every frame: frames × tracks states.
std::string tweenedMovie(int frames, int tracks)
{
    std::string xml = "<movie><symbol name=\"S\" frames=\"" + std::to_string(frames) + "\">";
    for (int i = 0; i < tracks; ++i) {
        xml += "<place id=\"p" + std::to_string(i) +
               "\"><shape><rect width=\"200\" height=\"200\" fill=\"#336699\"/></shape><key frame=\"" +
               std::to_string(frames) + "\" x=\"700\" rotation=\"180\" tween=\"true\"/></place>";
    }
    return xml + "</symbol></movie>";
}

// Parsing a file at the placement-frame limit: the states are baked at load time.
void BM_ParsePlacementFramesAtLimit(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    const int tracks = static_cast<int>(state.range(1) / frames);
    const std::string xml = tweenedMovie(frames, tracks);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        auto parsed = pf::MovieParser::parse(xml, "limits.movie", formerLimits());
        bytes = heapInUse() - before;
        benchmark::DoNotOptimize(parsed.ok());
    }
    state.counters["MB"] = static_cast<double>(bytes) / (1 << 20);
    state.SetItemsProcessed(state.iterations() * frames * tracks);
}
BENCHMARK(BM_ParsePlacementFramesAtLimit)
    ->Args({300, 500000})
    ->Args({16000, 4000000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Building one frame of an instance at the object limit.
void BM_BuildFrameAtObjectLimit(benchmark::State& state)
{
    const int objects = static_cast<int>(state.range(0));
    std::string xml = "<movie><symbol name=\"S\">";
    for (int i = 0; i < objects; ++i) {
        xml += "<place id=\"p" + std::to_string(i) + "\"><shape><rect width=\"4\" height=\"4\" fill=\"#000000\"/>" +
               "</shape></place>";
    }
    xml += "</symbol></movie>";
    auto space = pf::ClassSpace::createApplication();
    auto parsed = pf::MovieParser::parse(xml, "limits.movie", formerLimits());
    pf::Movie movie(std::make_shared<pf::MovieLibrary>(*parsed, pf::MovieLibrary::Images{}), space, {});
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        auto clip = space->create("S");
        bytes = heapInUse() - before;
        benchmark::DoNotOptimize(clip.get());
    }
    state.counters["MB"] = static_cast<double>(bytes) / (1 << 20);
    state.SetItemsProcessed(state.iterations() * objects);
}
BENCHMARK(BM_BuildFrameAtObjectLimit)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Converting every frame of a clip at the frame limit into bitmaps of 400 × 400 pixels (a 200-unit sprite at a
// tablet's scale), as the bitmap cache does; MB is what the frames keep.
void BM_ConvertClipAtFrameLimit(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    auto space = pf::ClassSpace::createApplication();
    auto parsed = pf::MovieParser::parse(tweenedMovie(frames, 1), "limits.movie", formerLimits());
    pf::Movie movie(std::make_shared<pf::MovieLibrary>(*parsed, pf::MovieLibrary::Images{}), space, {});
    auto clip = std::dynamic_pointer_cast<pf::MovieClip>(space->create("S"));
    std::vector<std::shared_ptr<pf::BitmapData>> kept;
    for (auto _ : state) {
        kept.clear();
        for (int frame = 1; frame <= frames; ++frame) {
            clip->gotoAndStop(frame);
            auto bitmap = std::make_shared<pf::BitmapData>(400, 400);
            bitmap->draw(*clip, pf::Matrix{2, 0, 0, 2, 0, 0});
            kept.push_back(std::move(bitmap));
        }
    }
    state.counters["MB"] = static_cast<double>(frames) * 400 * 400 * 4 / (1 << 20);
    state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(BM_ConvertClipAtFrameLimit)->Arg(300)->Arg(16000)->Unit(benchmark::kMillisecond)->Iterations(1);

// One symbol of `frames` frames: a shape `width` × `height` units that slides right, so that no two frames are equal.
std::string slidingShapeMovie(int frames, int width, int height)
{
    return "<movie><symbol name=\"S\" frames=\"" + std::to_string(frames) + "\"><place id=\"p\"><shape><rect width=\"" +
           std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\" fill=\"#336699\"/></shape><key frame=\"" + std::to_string(frames) +
           "\" x=\"700\" tween=\"true\"/></place></symbol></movie>";
}

struct ShapeClip {
    std::shared_ptr<pf::ClassSpace> space = pf::ClassSpace::createApplication();
    std::unique_ptr<pf::Movie> movie;
};

std::unique_ptr<ShapeClip> loadShapeClip(int frames, int width, int height)
{
    auto loaded = std::make_unique<ShapeClip>();
    auto parsed = pf::MovieParser::parse(slidingShapeMovie(frames, width, height), "limits.movie");
    loaded->movie = std::make_unique<pf::Movie>(std::make_shared<pf::MovieLibrary>(*parsed, pf::MovieLibrary::Images{}),
                                                loaded->space, std::vector<std::string>{});
    return loaded;
}

constexpr int ShapeFrames = 300;
constexpr double TabletScale = 2;

// What the bitmap cache took without its pixel budget for a 300-frame clip of a shape `range(1)` units wide and
// `range(2)` high at a tablet's scale: every frame drawn into a surface of the shape's pixel size (each side brought
// into the surface limit). Only the first range(0) frames are drawn; "MB at 300 frames" and "s at 300 frames" scale
// the measure up to the whole clip.
void BM_BitmapCacheWithoutBudget(benchmark::State& state)
{
    const int drawn = static_cast<int>(state.range(0));
    const int width = static_cast<int>(state.range(1));
    const int height = static_cast<int>(state.range(2));
    auto loaded = loadShapeClip(ShapeFrames, width, height);
    auto clip = std::dynamic_pointer_cast<pf::MovieClip>(loaded->space->create("S"));
    const int pixelsWide = std::min(pf::BitmapData::MaxSide, static_cast<int>(width * TabletScale));
    const int pixelsHigh = std::min(pf::BitmapData::MaxSide, static_cast<int>(height * TabletScale));
    std::vector<std::shared_ptr<pf::BitmapData>> kept;
    double seconds = 0;
    for (auto _ : state) {
        kept.clear();
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 1; frame <= drawn; ++frame) {
            clip->gotoAndStop(frame);
            auto bitmap = std::make_shared<pf::BitmapData>(pixelsWide, pixelsHigh, true, 0);
            bitmap->draw(*clip, pf::Matrix{TabletScale, 0, 0, TabletScale, 0, 0});
            kept.push_back(std::move(bitmap));
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double frameMB = static_cast<double>(pixelsWide) * pixelsHigh * 4 / (1 << 20);
    state.counters["MB"] = frameMB * drawn;
    state.counters["MB at 300 frames"] = frameMB * ShapeFrames;
    state.counters["s at 300 frames"] = seconds / drawn * ShapeFrames;
}
BENCHMARK(BM_BitmapCacheWithoutBudget)
    ->Args({4, 30000, 400})
    ->Args({8, 1000, 1000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The same clips through the bitmap cache with its pixel budget: the 30 000-unit shape is beyond the side cap at its
// first frame, the 1 000-unit one fills the cache's budget and is dropped; both are then shown as vectors. MB is
// what the cache keeps after the call; during it the cache keeps at most its budget and one frame more.
void BM_BitmapCacheWithBudget(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    auto loaded = loadShapeClip(ShapeFrames, width, height);
    pf::LogCapture quiet([](pf::Level, std::string_view, std::string_view) {}, [](std::string_view) {});
    BitmapMovieClipMgr::setBaseScale(TabletScale);
    double kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        pf::DisplayObjectPtr clip = loaded->space->create("S");
        const std::size_t before = heapInUse();
        state.ResumeTiming();
        BitmapMovieClip::generateFromMovieClip(clip, "bench");
        state.PauseTiming();
        kept = static_cast<double>(heapInUse()) - static_cast<double>(before);
        BitmapMovieClipMgr::flushByIndex("bench");
        state.ResumeTiming();
    }
    BitmapMovieClipMgr::resetForTests();
    state.counters["MB"] = kept / (1 << 20);
}
BENCHMARK(BM_BitmapCacheWithBudget)
    ->Args({30000, 400})
    ->Args({1000, 1000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The worst frames that the drawing limits allow, drawn at a tablet's full screen: each case is a movie whose
// symbol S is drawn once into a 2048 × 1536 bitmap. The last argument 1 reads it with the former limits (no drawing
// limits), to measure the cases those allowed. "peak MB" is the process's peak resident size after the draw: run a
// case alone to read it.
constexpr int ScreenWide = 2048;
constexpr int ScreenHigh = 1536;

pf::MovieParser::Limits formerDrawingLimits()
{
    pf::MovieParser::Limits limits = formerLimits();
    constexpr std::size_t Unbounded = std::size_t(1) << 40;
    limits.maxPathCommands = 2000000;
    limits.maxShapePathCommands = Unbounded;
    limits.maxGradientStops = Unbounded;
    limits.maxStrokeWidth = 1e6;
    limits.maxTextBytes = Unbounded;
    limits.maxFilters = Unbounded;
    limits.maxFilterPasses = 1 << 30;
    limits.maxBlurReach = 1e12;
    limits.maxFramePathCommands = Unbounded;
    limits.maxFrameTextBytes = Unbounded;
    limits.maxFrameFilterPasses = Unbounded;
    limits.maxFrameGradientFills = Unbounded;
    limits.maxFrameStrokeWork = Unbounded;
    limits.maxFrameStageAreas = 1e12;
    return limits;
}

double peakMB()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

void drawFrameOf(benchmark::State& state, const std::string& xml, bool former, const pf::Matrix& toScreen = {},
                 const pf::MovieLibrary::Images& images = {})
{
    auto space = pf::ClassSpace::createApplication();
    auto parsed =
        pf::MovieParser::parse(xml, "limits.movie", former ? formerDrawingLimits() : pf::MovieParser::Limits{});
    if (!parsed) {
        state.SkipWithError(parsed.error().c_str());
        return;
    }
    pf::Movie movie(std::make_shared<pf::MovieLibrary>(*parsed, images), space, {});
    auto clip = space->create("S");
    for (auto _ : state) {
        pf::BitmapData screen(ScreenWide, ScreenHigh, true, 0);
        screen.draw(*clip, toScreen);
    }
    state.counters["peak MB"] = peakMB();
}

std::string repeated(const std::string& text, std::int64_t count)
{
    std::string out;
    for (std::int64_t i = 0; i < count; ++i) {
        out += text;
    }
    return out;
}

// `count` placements of `content`, each under `filters`, in one frame of S.
std::string movieOf(std::int64_t count, const std::string& content, const std::string& filters = {})
{
    std::string xml = "<movie><symbol name=\"S\">";
    for (std::int64_t i = 0; i < count; ++i) {
        xml += "<place id=\"p" + std::to_string(i) + "\">" + content + filters + "</place>";
    }
    return xml + "</symbol></movie>";
}

std::string screenRect(const std::string& fill)
{
    return "<shape><rect width=\"" + std::to_string(ScreenWide) + "\" height=\"" + std::to_string(ScreenHigh) + "\"" +
           fill + "</rect></shape>";
}

enum class Kind { Blur, Glow, Bevel, Convolution, GradientGlow };

std::string filterOf(Kind kind, std::int64_t blur, std::int64_t quality)
{
    const std::string blurs = " blurX=\"" + std::to_string(blur) + "\" blurY=\"" + std::to_string(blur) +
                              "\" quality=\"" + std::to_string(quality) + "\"";
    switch (kind) {
    case Kind::Blur:
        return "<filter kind=\"blur\"" + blurs + "/>";
    case Kind::Glow:
        return "<filter kind=\"glow\"" + blurs + "/>";
    case Kind::Bevel:
        return "<filter kind=\"bevel\" distance=\"8\"" + blurs + "/>";
    case Kind::Convolution: {
        const std::string side = std::to_string(blur);
        return "<filter kind=\"convolution\" matrixX=\"" + side + "\" matrixY=\"" + side + "\" matrix=\"" +
               repeated("1 ", blur * blur) + "\" divisor=\"" + std::to_string(blur * blur) + "\"/>";
    }
    case Kind::GradientGlow:
        return "<filter kind=\"gradientGlow\"" + blurs + " colors=\"" + repeated("#ff0000 #0000ff ", 8) +
               "\" alphas=\"" + repeated("1 ", 16) + "\" ratios=\"" + repeated("16 ", 16) + "\"/>";
    }
    return {};
}

// `range(0)` full-screen shapes, each under `range(1)` filters of kind `range(4)` with blur `range(2)` at
// quality `range(3)` (for a convolution, `range(2)` is the side of its matrix).
void BM_DrawFilteredObjects(benchmark::State& state)
{
    const std::string filter = filterOf(static_cast<Kind>(state.range(4)), state.range(2), state.range(3));
    drawFrameOf(state, movieOf(state.range(0), screenRect(" fill=\"#336699\">"), repeated(filter, state.range(1))),
                state.range(5) != 0);
}
BENCHMARK(BM_DrawFilteredObjects)
    ->Args({1, 1, 85, 3, int(Kind::Blur), 0})
    ->Args({3, 1, 255, 1, int(Kind::Blur), 0})
    ->Args({3, 1, 255, 1, int(Kind::Glow), 0})
    ->Args({3, 1, 255, 1, int(Kind::Bevel), 0})
    ->Args({3, 1, 255, 1, int(Kind::GradientGlow), 0})
    ->Args({1, 1, 5, 0, int(Kind::Convolution), 0})
    ->Args({1, 5, 100, 3, int(Kind::Blur), 1})
    ->Args({20, 1, 8, 1, int(Kind::Glow), 1})
    ->Args({1, 1, 15, 0, int(Kind::Convolution), 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// `range(0)` full-screen shapes filled with a gradient of `range(1)` stops (0: a solid fill).
void BM_DrawFullScreenShapes(benchmark::State& state)
{
    std::string fill = " fill=\"#336699\">";
    if (state.range(1) > 0) {
        fill = "><linearGradient box=\"0 0 2048 1536 30\">";
        for (std::int64_t i = 0; i < state.range(1); ++i) {
            fill += "<stop ratio=\"" + std::to_string(i * 255 / state.range(1)) + "\" color=\"#" +
                    (i % 2 == 0 ? "ff0000" : "0000ff") + "\"/>";
        }
        fill += "</linearGradient>";
    }
    drawFrameOf(state, movieOf(state.range(0), screenRect(fill)), state.range(2) != 0);
}
BENCHMARK(BM_DrawFullScreenShapes)
    ->Args({12, 16, 0})
    ->Args({100, 0, 0})
    ->Args({1, 10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// `range(0)` shapes, each a zigzag path of `range(1)` line commands across the screen, stroked at width `range(2)`
// (0: filled).
void BM_DrawPaths(benchmark::State& state)
{
    std::string d = "M0 0";
    for (std::int64_t i = 1; i < state.range(1); ++i) {
        d += i % 2 == 0 ? "L0 " : "L2048 ";
        d += std::to_string(i * ScreenHigh / state.range(1));
    }
    const std::string style = state.range(2) > 0
                                  ? "stroke=\"#000000\" strokeWidth=\"" + std::to_string(state.range(2)) + "\""
                                  : "fill=\"#000000\"";
    drawFrameOf(state, movieOf(state.range(0), "<shape><path " + style + " d=\"" + d + "\"/></shape>"),
                state.range(3) != 0);
}
BENCHMARK(BM_DrawPaths)
    ->Args({5, 20000, 0, 0})
    ->Args({1, 10000, 100, 0})
    ->Args({1, 1000000, 0, 1})
    ->Args({1, 2000, 999999, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// `range(0)` full-screen, multiline, wrapping text fields of `range(1)` bytes each.
void BM_DrawTexts(benchmark::State& state)
{
    const std::string words = repeated("pelmo ", state.range(1) / 6);
    drawFrameOf(state,
                movieOf(state.range(0), "<text width=\"2048\" height=\"1536\" multiline=\"true\" wordWrap=\"true\">" +
                                            words + "</text>"),
                state.range(2) != 0);
}
BENCHMARK(BM_DrawTexts)->Args({4, 16384, 0})->Args({1, 1000000, 1})->Unit(benchmark::kMillisecond)->Iterations(1);

// `range(0)` objects of one stage area (960 × 640 units) each, drawn over the whole stage at 2048 × 1536 (scale
// 2048 / 960): an opaque rectangle (`range(1)` 0), a half transparent one (1), an opaque one in a placement of alpha
// 0.5 (2), or a smoothed bitmap of the largest image a movie may hold, 2048 × 2048 pixels (3; it counts as 6.8
// stage areas whatever its size).
void BM_DrawOverdraw(benchmark::State& state)
{
    const std::string fill = state.range(1) == 1 ? "\" fillAlpha=\"0.5" : "";
    const std::string alpha = state.range(1) == 2 ? "\" alpha=\"0.5" : "";
    const std::string content =
        state.range(1) == 3 ? "<bitmap src=\"stage.png\" smoothing=\"true\"/>"
                            : "<shape><rect width=\"960\" height=\"640\" fill=\"#336699" + fill + "\"/></shape>";
    std::string xml = "<movie><symbol name=\"S\">";
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        xml += "<place id=\"p" + std::to_string(i) + alpha + "\">" + content + "</place>";
    }
    xml += "</symbol></movie>";
    constexpr double StageWide = 960;
    const double scale = ScreenWide / StageWide;
    const pf::MovieLibrary::Images images{
        {"stage.png", std::make_shared<pf::BitmapData>(2048, 2048, false, 0xFF336699)}};
    drawFrameOf(state, xml, state.range(2) != 0, pf::Matrix{scale, 0, 0, scale, 0, 0}, images);
}
BENCHMARK(BM_DrawOverdraw)
    ->Args({100, 0, 0})
    ->Args({100, 1, 0})
    ->Args({100, 2, 0})
    ->Args({14, 3, 0})
    ->Args({5000, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// Decoding an image of a movie at the side limit.
void BM_DecodeImageAtSideLimit(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    std::vector<std::uint8_t> png;
    cairo_surface_write_to_png_stream(surface, appendBytes, &png);
    cairo_surface_destroy(surface);
    const pf::ImageLimits limits{.maxSide = pf::BitmapData::MaxSide, .maxPixels = std::size_t(8192) * 8192};
    for (auto _ : state) {
        auto image = pf::decodeImage(png, "limits.png", limits);
        benchmark::DoNotOptimize(image.ok());
    }
    state.counters["MB"] = static_cast<double>(side) * side * 4 / (1 << 20);
}
BENCHMARK(BM_DecodeImageAtSideLimit)->Arg(2048)->Arg(8192)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
