/*
 * Times three per-frame costs of the runtime without a window: sending the frame event to many
 * listeners, sending a pointer press down a deep tree, and finding the object under a point. Each
 * benchmark builds its own runtime and objects first, then drives the runtime directly in the
 * timed loop.
 */
#include "platform/core/Runtime.hpp"
#include "platform/core/VirtualClock.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/PointerEvent.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// A virtual clock stands in for real time, so frames run on demand.
std::unique_ptr<pf::Runtime> makeRuntime()
{
    return std::make_unique<pf::Runtime>(std::make_unique<pf::VirtualClock>());
}

pf::SpritePtr square(double x, double y, double size)
{
    auto sprite = std::make_shared<pf::Sprite>();
    sprite->setX(x);
    sprite->setY(y);
    auto shape = std::make_shared<pf::Shape>();
    shape->graphics().beginFill(0x336699);
    shape->graphics().drawRect(0, 0, size, size);
    sprite->addChild(shape);
    return sprite;
}

void BM_TickWithSubscribers(benchmark::State& state)
{
    auto runtime = makeRuntime();
    std::vector<pf::SpritePtr> sprites;
    long counter = 0;
    for (int i = 0; i < state.range(0); ++i) {
        auto sprite = std::make_shared<pf::Sprite>();
        sprite->addEventListener(pf::EventType::EnterFrame, [&counter](pf::Event&) { ++counter; }).detach();
        // Keeps the sprites alive through the loop, as they are not added to the stage.
        sprites.push_back(sprite);
    }
    for (auto _ : state) {
        runtime->runFrame();
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TickWithSubscribers)->Arg(1000);

void BM_PointerDispatchThroughDeepTree(benchmark::State& state)
{
    auto runtime = makeRuntime();
    pf::DisplayObjectContainer* parent = &runtime->stage();
    std::vector<pf::SpritePtr> chain;
    for (int depth = 0; depth < state.range(0); ++depth) {
        // Each square sits at (1, 1) in its parent, so the 20th starts at (20, 20) on the stage
        // and the press at (30, 30) falls inside all of them. Beyond a depth of 30 the innermost
        // would miss it.
        auto node = square(1, 1, 500);
        parent->addChild(node);
        long* unused = nullptr;
        node->addEventListener(pf::EventType::PointerDown, [unused](pf::Event&) { benchmark::DoNotOptimize(unused); })
            .detach();
        chain.push_back(node);
        parent = node.get();
    }
    for (auto _ : state) {
        runtime->stage().pointer().press({30, 30});
        runtime->stage().pointer().release({30, 30});
    }
}
BENCHMARK(BM_PointerDispatchThroughDeepTree)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_HitTestObjects(benchmark::State& state)
{
    auto runtime = makeRuntime();
    for (int i = 0; i < state.range(0); ++i) {
        runtime->stage().addChild(square((i % 40) * 24.0, (i / 40) * 24.0, 20));
    }
    double x = 0;
    for (auto _ : state) {
        // Steps of 7.3 sweep the row of squares at y = 288 to 308 and meet both squares and gaps:
        // 14.6 lies in the first square, 21.9 in the gap from 20 to 24.
        x = x > 950 ? 0 : x + 7.3;
        benchmark::DoNotOptimize(runtime->stage().pointer().pick({x, 300}));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HitTestObjects)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
