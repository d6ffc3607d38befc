#include "framework/assets/AssetsMgr.hpp"
#include "framework/loading/ApplicationDomainMgr.hpp"
#include "platform/display/Sprite.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string catalogueOf(int assets)
{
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
    auto document = AssetsMgr::parseCatalogue(catalogueOf(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        AssetsMgr manager(*document);
        benchmark::DoNotOptimize(manager.assets().size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 27);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CatalogueExpansion)->Range(8, 1024)->Complexity(benchmark::oN);

// Allocation of a group of 200 vector assets, one instance each.
static void BM_AllocateVectorGroup(benchmark::State& state)
{
    ApplicationDomainMgr::getInstance().registerClass("", "Piece", [] { return std::make_shared<pf::Sprite>(); });
    std::string xml = "<xml><assets>";
    for (int i = 0; i < 200; ++i) {
        xml += "<asset><id>v" + std::to_string(i) + "</id><export>Piece</export></asset>";
    }
    auto document = AssetsMgr::parseCatalogue(xml + "</assets></xml>");
    AssetsMgr manager(*document);
    for (auto _ : state) {
        manager.mallocAssets(nullptr);
        state.PauseTiming();
        manager.freeAssets();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_AllocateVectorGroup);
