/*
 * Measures three costs of the framework: expanding an asset catalogue, allocating a group of
 * assets and rendering a vector clip into the bitmap cache. Each benchmark prepares its input in
 * memory before the timed loop, so no file is read by the code here. Clean-up between passes is
 * kept off the clock where it would distort the result. The last two go through state shared by
 * the process, the class registry and the bitmap cache, so they check or clear it.
 */
#include "framework/assets/AssetsMgr.hpp"
#include "framework/bitmap/BitmapMovieClip.hpp"
#include "framework/bitmap/BitmapMovieClipMgr.hpp"
#include "framework/loading/ApplicationDomainMgr.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/movie/ClassSpace.hpp"
#include "platform/movie/Movie.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string catalogueOf(int assets)
{
    // Each asset element names both variables in its id. Nine values of #G# times three of #H#
    // give 27 assets, such as a0_1_a to a0_9_c for the first element.
    std::string xml = "<xml><vars><var><id>#G#</id><value>1..9</value></var><var><id>#H#</id>"
                      "<value>a,b,c</value></var></vars><groups><group><id>g</id><assets>";
    for (int i = 0; i < assets; ++i) {
        xml += "<asset><id>a" + std::to_string(i) +
               "_#G#_#H#</id><export>Piece</export>"
               "<file><name>f#G#.movie</name></file></asset>";
    }
    return xml + "</assets></group></groups></xml>";
}

} // namespace

// Expansion of catalogues of n asset elements, 27 assets each.
static void BM_CatalogueExpansion(benchmark::State& state)
{
    // Parsing is done once outside the loop. A pass times the building of the manager from the
    // document and its destruction at the end of the pass.
    auto document = AssetsMgr::parseCatalogue(catalogueOf(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        AssetsMgr manager(*document);
        benchmark::DoNotOptimize(manager.assets().size());
    }
    // The rate counts expanded assets: 8 elements make 216 items per pass.
    state.SetItemsProcessed(state.iterations() * state.range(0) * 27);
    // The fit is made against the number of elements, which is in proportion to the number of
    // assets.
    state.SetComplexityN(state.range(0));
}
// With the library's default multiplier of 8 the sizes are 8, 64, 512 and 1024.
BENCHMARK(BM_CatalogueExpansion)->Range(8, 1024)->Complexity(benchmark::oN);

// Allocation of a group of 200 vector assets, one instance each.
static void BM_AllocateVectorGroup(benchmark::State& state)
{
    ApplicationDomainMgr& domains = ApplicationDomainMgr::getInstance();
    // The registry outlives a run, and the library may call this function more than once, so the
    // class is registered only the first time.
    if (!domains.hasClass("", "Piece")) {
        domains.registerClass("", "Piece", [] { return std::make_shared<pf::Sprite>(); });
    }
    std::string xml = "<xml><assets>";
    for (int i = 0; i < 200; ++i) {
        xml += "<asset><id>v" + std::to_string(i) + "</id><export>Piece</export></asset>";
    }
    auto document = AssetsMgr::parseCatalogue(xml + "</assets></xml>");
    AssetsMgr manager(*document);
    for (auto _ : state) {
        manager.mallocAssets(nullptr);
        // Freeing is left out of the time but has to happen in each pass, so that the next one
        // allocates the group again.
        state.PauseTiming();
        manager.freeAssets();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_AllocateVectorGroup);

// Rendering of a 30-frame vector clip into the bitmap cache at base scale 1 and 2: frames per second, and the
// bytes of pixels the cache holds for it.
static void BM_BitmapCacheRender30Frames(benchmark::State& state)
{
    // The tween towards frame 30 changes both position and rotation, so the clip is not one still
    // picture repeated 30 times.
    std::string xml =
        R"(<movie><symbol name="Piece30" frames="30"><place id="box" depth="0" frames="1-30">)"
        R"(<shape><ellipse cx="0" cy="0" rx="60" ry="40" fill="#3366cc" stroke="#000000" strokeWidth="2"/>)"
        R"(<rect x="-20" y="-10" width="40" height="20" fill="#ffcc00"/></shape>)"
        R"(<key frame="30" x="30" rotation="180" tween="true"/></place></symbol></movie>)";
    auto movie = pf::Movie::fromText(xml, "bench.movie", {}, pf::ClassSpace::createApplication());
    if (!movie) {
        state.SkipWithError(movie.error().c_str());
        return;
    }
    // The scale is set before the loop and holds for all passes of the run; the argument is 1 or
    // 2.
    BitmapMovieClipMgr::setBaseScale(static_cast<double>(state.range(0)));
    double bytes = 0;
    for (auto _ : state) {
        // Creating the source clip is not part of the measured rendering, so the clock stops for
        // it.
        state.PauseTiming();
        pf::DisplayObjectPtr clip = (*movie)->create("Piece30");
        state.ResumeTiming();
        BitmapMovieClip::generateFromMovieClip(clip, "bench", "never", true);
        state.PauseTiming();
        auto set = BitmapMovieClipMgr::getBmpInfos("bench");
        // The sum starts again in each pass, so the counter reports the cache of one rendering and
        // not a total over all passes.
        bytes = 0;
        const pf::BitmapData* previous = nullptr;
        for (int n = 1; n <= set->totalFrames(); ++n) {
            const pf::BitmapData* surface = set->getFrameInfos(n)->bmp().get();
            // Neighbouring frames may share one surface, which is counted once: frames on surfaces
            // A, A, B add the bytes of A and B. The size is the stride times the height, so row
            // padding is included.
            if (surface != previous) {
                bytes += static_cast<double>(surface->stride()) * surface->height();
            }
            previous = surface;
        }
        // The cached set is flushed while the clock is stopped, so each pass renders under the
        // same key without the earlier result.
        BitmapMovieClipMgr::flushByIndex("bench");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 30);
    state.counters["cache_bytes"] = bytes;
    BitmapMovieClipMgr::resetForTests();
}
BENCHMARK(BM_BitmapCacheRender30Frames)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
