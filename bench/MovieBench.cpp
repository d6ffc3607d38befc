/*
 * Measures two costs of movies: loading one from its XML text, and moving a clip from frame to
 * frame. Both cases use makeMovie(), whose symbols nest, so an instance of the last one reaches
 * down through all the others. The movie is loaded into a class space first, because the clip is
 * then created from that space by symbol name.
 */
#include "platform/movie/ClassSpace.hpp"
#include "platform/movie/Movie.hpp"
#include "platform/movie/MovieClip.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A movie of n symbols; each has 10 frames, a label, a script, a shape, a tweened placement and an instance of
// the symbol before it.
std::string makeMovie(int symbols)
{
    std::string xml = "<movie>\n";
    for (int i = 0; i < symbols; ++i) {
        std::string name = "sym" + std::to_string(i);
        xml += "<symbol name=\"" + name +
               "\" frames=\"10\"><label name=\"go\" frame=\"5\"/>"
               "<script frame=\"10\"><gotoAndPlay frame=\"go\"/></script>"
               "<place id=\"bg\" depth=\"0\"><shape><path d=\"M0 0 L40 0 Q50 10 40 20 L0 20 Z\" fill=\"#336699\" "
               "stroke=\"#000000\"/></shape></place>"
               "<place id=\"dot\" depth=\"1\" name=\"mcDot\" x=\"0\"><shape><ellipse rx=\"4\" ry=\"4\" "
               "fill=\"#ff0000\"/></shape><key frame=\"10\" x=\"90\" rotation=\"180\" alpha=\"0.5\" tween=\"true\"/>"
               "</place>";
        // The first symbol has nothing before it to place. References only point backwards, so the
        // nesting cannot form a cycle.
        if (i > 0) {
            xml += "<place id=\"prev\" depth=\"2\" frames=\"1-5\" name=\"mcPrev\" symbol=\"sym" +
                   std::to_string(i - 1) + "\" scaleX=\"0.5\"/>";
        }
        xml += "</symbol>\n";
    }
    return xml + "</movie>\n";
}

void BM_MovieLoadAndIndex(benchmark::State& state)
{
    const int symbols = static_cast<int>(state.range(0));
    const std::string xml = makeMovie(symbols);
    for (auto _ : state) {
        // A new space per iteration keeps the same symbol names from piling up in one space; its
        // creation and release are part of the measured time.
        auto space = pf::ClassSpace::createApplication();
        auto movie = pf::Movie::fromText(xml, "bench.movie", {}, space);
        benchmark::DoNotOptimize(movie.ok());
    }
    state.SetItemsProcessed(state.iterations() * symbols);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(xml.size()));
}
BENCHMARK(BM_MovieLoadAndIndex)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_MovieClipGotoEveryFrame(benchmark::State& state)
{
    auto space = pf::ClassSpace::createApplication();
    auto movie = pf::Movie::fromText(makeMovie(20), "bench.movie", {}, space);
    auto clip = std::dynamic_pointer_cast<pf::MovieClip>(space->create("sym19"));
    for (auto _ : state) {
        // Stops at 9 because frame 10 carries the gotoAndPlay script. Passing from 5 to 6 leaves
        // the range of mcPrev, and the return to 1 enters it again. Nine moves and the return make
        // the 10 items counted below.
        for (int frame = 1; frame <= 9; ++frame) {
            clip->gotoAndStop(frame);
        }
        clip->gotoAndStop(1);
    }
    state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_MovieClipGotoEveryFrame);

} // namespace
