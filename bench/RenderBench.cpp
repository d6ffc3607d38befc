/*
 * Times the renderer drawing a display tree into a 32-bit cairo image, once with stacked
 * full-frame bitmaps and once with vector shapes. The bitmap layers also feed a plain memory copy,
 * so that compositing can be judged against the cost of merely moving the same bytes. Scenes are
 * built from fixed seeds before the timed loops, and the drawing loops flush the surface before
 * its pixels are handed to the benchmark library.
 */
#include "platform/display/Graphics.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/graphics/Bitmap.hpp"
#include "platform/graphics/BitmapData.hpp"
#include "platform/render/Renderer.hpp"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int FrameWidth = 1136;
constexpr int FrameHeight = 720;
constexpr int Layers = 10;
// 1136 * 720 * 4 = 3,271,680 bytes. A cairo ARGB32 image of this size has no row padding, so one
// copy of this length fills the frame exactly.
constexpr std::size_t LayerBytes = std::size_t(FrameWidth) * FrameHeight * 4;

// A full-frame layer with varied, partly transparent pixels, so that compositing has to blend.
std::shared_ptr<pf::BitmapData> makeLayer(int index)
{
    auto data = std::make_shared<pf::BitmapData>(FrameWidth, FrameHeight, true, 0);
    // Seeded by the index alone: the layers differ from each other but are the same in every run.
    std::mt19937 random(static_cast<unsigned>(index + 1));
    for (int y = 0; y < FrameHeight; ++y) {
        for (int x = 0; x < FrameWidth; ++x) {
            // Half-transparent 64-pixel blocks run in diagonals that shift by one block per layer.
            // At x = 0, y = 0 layers 0, 3, 6 and 9 get 0x80 and the other six 0xFF.
            const std::uint32_t alpha = (x / 64 + y / 64 + index) % 3 == 0 ? 0x80 : 0xFF;
            data->setPixel32(x, y, alpha << 24 | (random() & 0xFFFFFF));
        }
    }
    return data;
}

// Mean seconds for copying all the layers once. They overwrite each other in the target, which
// must hold LayerBytes; rounds must be above zero, as the total is divided by it.
double memcpySeconds(const std::vector<std::shared_ptr<pf::BitmapData>>& layers, std::uint8_t* target, int rounds)
{
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < rounds; ++round) {
        for (const auto& layer : layers) {
            // One call takes the whole layer, which relies on its rows lying one after another
            // from row(0).
            std::memcpy(target, layer->row(0), LayerBytes);
            benchmark::ClobberMemory();
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

// Ten full-frame bitmap layers composited by the renderer into one frame; the counter compares with a plain copy
// of the same bytes measured in the same run.
void BM_CompositeBitmapLayers1136x720(benchmark::State& state)
{
    auto root = std::make_shared<pf::Sprite>();
    std::vector<std::shared_ptr<pf::BitmapData>> layers;
    for (int i = 0; i < Layers; ++i) {
        layers.push_back(makeLayer(i));
        root->addChild(std::make_shared<pf::Bitmap>(layers.back()));
    }
    cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, FrameWidth, FrameHeight);
    cairo_t* cr = cairo_create(frame);
    pf::Renderer renderer;
    // Measured before the clock below starts, so that the copies stay out of the composite time.
    const double copy = memcpySeconds(layers, cairo_image_surface_get_data(frame), 20);
    const auto start = std::chrono::steady_clock::now();
    long frames = 0;
    for (auto _ : state) {
        renderer.render(*root, cr, {}, pf::RenderQuality::Low);
        cairo_surface_flush(frame);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(frame));
        ++frames;
    }
    const double composite = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
    state.SetBytesProcessed(state.iterations() * Layers * static_cast<std::int64_t>(LayerBytes));
    state.counters["memcpy_ms"] = copy * 1e3;
    // Both times are seconds per ten layers: 0.030 s for a frame against 0.003 s for the copies
    // would give 10.
    state.counters["ratio_to_memcpy"] = composite / copy;
    cairo_destroy(cr);
    cairo_surface_destroy(frame);
}
BENCHMARK(BM_CompositeBitmapLayers1136x720)->Unit(benchmark::kMillisecond);

// The copy as a benchmark of its own. It reports the same 32,716,800 bytes per iteration as
// compositing, so the two throughput figures compare directly.
void BM_MemcpyBitmapLayers1136x720(benchmark::State& state)
{
    std::vector<std::shared_ptr<pf::BitmapData>> layers;
    for (int i = 0; i < Layers; ++i) {
        layers.push_back(makeLayer(i));
    }
    std::vector<std::uint8_t> target(LayerBytes);
    for (auto _ : state) {
        for (const auto& layer : layers) {
            std::memcpy(target.data(), layer->row(0), LayerBytes);
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(state.iterations() * Layers * static_cast<std::int64_t>(LayerBytes));
}
BENCHMARK(BM_MemcpyBitmapLayers1136x720)->Unit(benchmark::kMillisecond);

// A vector scene of N filled, stroked and rotated shapes drawn at 960 × 640.
void BM_VectorScene960x640(benchmark::State& state)
{
    auto root = std::make_shared<pf::Sprite>();
    // The fixed seed gives both qualities the same scene. Colour, x, y and rotation draw from it
    // in turn, so adding or reordering a draw changes the shapes that follow.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < state.range(0); ++i) {
        auto shape = std::make_shared<pf::Shape>();
        pf::Graphics& g = shape->graphics();
        g.lineStyle(2, 0x202020);
        g.beginFill(static_cast<std::uint32_t>(random() & 0xFFFFFF), 0.8);
        if (i % 2 == 0) {
            g.drawRoundRect(-30, -20, 60, 40, 12);
        } else {
            g.drawEllipse(-25, -25, 50, 50);
        }
        g.endFill();
        shape->setX(unit(random) * 960);
        shape->setY(unit(random) * 640);
        shape->setRotation(unit(random) * 360);
        root->addChild(shape);
    }
    cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 960, 640);
    cairo_t* cr = cairo_create(frame);
    pf::Renderer renderer;
    const auto quality = static_cast<pf::RenderQuality>(state.range(1));
    for (auto _ : state) {
        // The context keeps its operator between iterations: SOURCE replaces the last frame with
        // white, then OVER must be set again for the shapes to blend. This clearing is part of the
        // measured time.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        renderer.render(*root, cr, {}, quality);
        cairo_surface_flush(frame);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(frame));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetLabel(pf::toString(quality));
    cairo_destroy(cr);
    cairo_surface_destroy(frame);
}
BENCHMARK(BM_VectorScene960x640)
    ->Args({200, static_cast<int>(pf::RenderQuality::Low)})
    ->Args({200, static_cast<int>(pf::RenderQuality::High)})
    ->Unit(benchmark::kMillisecond);

} // namespace
