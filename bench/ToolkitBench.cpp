/*
 * Times the two halves of playing a vector clip as bitmaps: converting its frames, and running
 * many players over the converted result. Both benchmarks take the clip from a small movie held as
 * text, which Scene loads into a class space and creates by symbol name. Conversion goes in steps
 * and has to be repeated until it reports the end, which the playing benchmark does before its
 * timed loop begins.
 */
#include "platform/core/Runtime.hpp"
#include "platform/core/VirtualClock.hpp"
#include "platform/display/Stage.hpp"
#include "platform/movie/ClassSpace.hpp"
#include "platform/movie/Movie.hpp"
#include "platform/movie/MovieClip.hpp"
#include "platform/render/Renderer.hpp"
#include "toolkit/bitmapClip.hpp"
#include "toolkit/mcToBitmap.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A 30-frame clip: a star and a disc moving under a glow filter.
constexpr const char* GlowMovie = R"(<movie>
  <symbol name="Star" kind="sprite">
    <place id="s"><shape>
      <path d="M 0 -40 L 12 -12 L 40 -12 L 18 6 L 26 36 L 0 18 L -26 36 L -18 6 L -40 -12 L -12 -12 Z" fill="#ffcc00"/>
    </shape></place>
  </symbol>
  <symbol name="Glowing" frames="30">
    <place id="star" depth="1" frames="1-30" symbol="Star">
      <filter kind="glow" color="#ffffff" alpha="1" blurX="6" blurY="6" strength="2" quality="1"/>
      <key frame="30" x="30" rotation="90" tween="true"/>
    </place>
    <place id="disc" depth="2" frames="1-30">
      <shape><ellipse cx="0" cy="0" rx="20" ry="20" fill="#3366ff"/></shape>
      <key frame="30" y="25" tween="true"/>
    </place>
  </symbol>
</movie>)";

// Holds what a clip needs: the runtime, the class space and the movie loaded into it. When the
// text does not load, movie stays null.
struct Scene {
    Scene()
        : runtime(std::make_unique<pf::VirtualClock>())
        , space(pf::ClassSpace::createApplication())
    {
        auto loaded = pf::Movie::fromText(GlowMovie, "bench.movie", {}, space);
        if (loaded.ok()) {
            movie = *loaded;
        }
    }
    // Makes a new clip on each call. The name must match a symbol of the movie text, and the cast
    // gives null if the object is not a MovieClip.
    std::shared_ptr<pf::MovieClip> clip() { return std::dynamic_pointer_cast<pf::MovieClip>(space->create("Glowing")); }

    pf::Runtime runtime;
    std::shared_ptr<pf::ClassSpace> space;
    std::shared_ptr<pf::Movie> movie;
};

// Frames converted per second for the 30-frame glowing clip at resolution 1 and 2.
void BM_ConvertGlowClip30Frames(benchmark::State& state)
{
    Scene scene;
    const double resolution = static_cast<double>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // A new clip and converter for each iteration, made with the timer paused, so that the
        // measured time is the conversion loop.
        auto converter = mcToBitmap::create(scene.clip(), 0.0, resolution, true, nullptr, 0.0, mcToBitmap::Callback{});
        state.ResumeTiming();
        // The work happens in the condition: each call does a part and returns true once the
        // conversion is finished.
        while (!converter->convertBitmaps()) {
        }
        benchmark::DoNotOptimize(converter->vBDTab.data());
        state.PauseTiming();
        converter->destroyAll();
        state.ResumeTiming();
    }
    // 30 is the frame count of the Glowing symbol; the two must change together for the rate to
    // stay right.
    state.SetItemsProcessed(state.iterations() * 30);
}
BENCHMARK(BM_ConvertGlowClip30Frames)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// One display frame of 100 players looping over the converted clip, spread over a 1136 x 720 stage; with
// argument 1 the frame is also rendered.
void BM_Play100BitmapClipsPerFrame(benchmark::State& state)
{
    Scene scene;
    // One converter serves all 100 players, so the cost of conversion is paid once and stays
    // outside the timing.
    auto converter = mcToBitmap::create(scene.clip(), 0.0, 1.0, true, nullptr, 0.0, mcToBitmap::Callback{});
    while (!converter->convertBitmaps()) {
    }
    std::vector<std::shared_ptr<bitmapClip>> players;
    for (int i = 0; i < 100; ++i) {
        auto player = bitmapClip::create(converter, "play", false);
        // Ten columns 100 apart and ten rows 60 apart: player 37 stands at x = 760, y = 240, and
        // the last one at 960, 600.
        player->setX(60 + (i % 10) * 100);
        player->setY(60 + (i / 10) * 60);
        scene.runtime.stage().addChild(player);
        players.push_back(player);
        // Players out of step, as in a game.
        for (int k = 0; k < i % 30; ++k) {
            player->nextFrame();
        }
        player->play();
    }
    const bool render = state.range(0) != 0;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1136, 720);
    pf::Renderer renderer;
    for (auto _ : state) {
        // Runs one frame of the runtime with its stage of players; drawing is separate, so
        // argument 0 measures this alone.
        scene.runtime.runFrame();
        if (render) {
            renderer.renderStage(scene.runtime.stage(), surface);
        }
    }
    cairo_surface_destroy(surface);
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Play100BitmapClipsPerFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
