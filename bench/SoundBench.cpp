#include "platform/sound/MixerEngine.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

pf::SoundPtr toneSound(double hz, double seconds)
{
    const auto frames = static_cast<std::size_t>(seconds * pf::Sound::SampleRate);
    std::vector<float> samples(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / pf::Sound::SampleRate;
        samples[i * 2] = static_cast<float>(0.3 * std::sin(2.0 * M_PI * hz * t));
        samples[i * 2 + 1] = static_cast<float>(0.3 * std::cos(2.0 * M_PI * hz * t));
    }
    return std::make_shared<const pf::Sound>(std::move(samples));
}

// Mixing N looping channels into 44.1 kHz stereo blocks of 1024 frames, the SDL device's buffer.
// "realtime_percent" is the CPU time spent per second of sound, as a percentage of one core.
void BM_MixChannels44kStereo(benchmark::State& state)
{
    const auto channels = static_cast<int>(state.range(0));
    constexpr int BlockFrames = 1024;
    pf::MixerEngine engine;
    for (int i = 0; i < channels; ++i) {
        // Lengths differ so that loop ends fall at different places in the blocks.
        const double seconds = 1.0 + 0.1 * i;
        engine.start(toneSound(220.0 + 30.0 * i, seconds), 0.0, 2147483647, 0.8f, (i % 5 - 2) * 0.4f);
    }
    engine.setGlobalVolume(0.9f);
    std::vector<float> out(BlockFrames * 2);
    for (auto _ : state) {
        engine.mix(out.data(), BlockFrames);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    const double soundSeconds = static_cast<double>(state.iterations()) * BlockFrames / pf::Sound::SampleRate;
    state.SetItemsProcessed(state.iterations() * BlockFrames);
    state.counters["realtime_percent"] =
        benchmark::Counter(soundSeconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixChannels44kStereo)->Arg(1)->Arg(16)->Arg(32);

} // namespace
