/*
 * Checks how voices are summed, scaled, clipped, looped and retired by driving the engine
 * directly, with no device or clock. A ramp sound makes each frame recognisable by its value, so
 * the output shows which source frame was mixed where. Voices are started first, then one block is
 * mixed, and ended voices are collected after that.
 */
#include "platform/sound/MixerEngine.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace pf {
namespace {

SoundPtr rampSound(int frames)
{
    std::vector<float> samples(static_cast<std::size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        samples[static_cast<std::size_t>(i) * 2] = 0.1f * static_cast<float>(i);
        samples[static_cast<std::size_t>(i) * 2 + 1] = -0.1f * static_cast<float>(i);
    }
    return std::make_shared<const Sound>(std::move(samples));
}

std::vector<float> mixBlock(MixerEngine& engine, int frames)
{
    // The fill of 99 lies outside the mixable range, so a sample that mix() leaves unwritten shows
    // up as a failure instead of passing as silence.
    std::vector<float> out(static_cast<std::size_t>(frames) * 2, 99.0f);
    engine.mix(out.data(), frames);
    return out;
}

TEST(MixerEngine, SumsVoicesScalesByTheGlobalVolumeAndClips)
{
    MixerEngine engine;
    engine.start(rampSound(4), 0, 1, 1.0f, 0.0f);
    engine.start(rampSound(4), 0, 1, 0.5f, 0.0f);
    engine.setGlobalVolume(0.5f);
    // Frame 1 holds 0.1, so the two voices give (0.1 * 1.0 + 0.1 * 0.5) * 0.5 = 0.075. Frames 4
    // and 5 lie past the ramp and must be silent.
    const std::vector<float> expected = {0.0f, 0.0f, 0.075f, -0.075f, 0.15f, -0.15f, 0.225f, -0.225f, 0, 0, 0, 0};
    const auto out = mixBlock(engine, 6);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(out[i], expected[i], 1e-6) << "sample " << i;
    }

    MixerEngine loud;
    auto full = std::make_shared<const Sound>(std::vector<float>{0.9f, -0.9f});
    loud.start(full, 0, 1, 1.0f, 0.0f);
    loud.start(full, 0, 1, 1.0f, 0.0f);
    const auto clipped = mixBlock(loud, 1);
    EXPECT_EQ(clipped[0], 1.0f);
    EXPECT_EQ(clipped[1], -1.0f);
}

TEST(MixerEngine, LoopsRestartAtTheOffsetInsideOneBlock)
{
    MixerEngine engine;
    // The offset is two frames written in milliseconds, so each of the three passes plays frames 2
    // and 3, and the last two of the eight output frames are silent.
    const auto id = engine.start(rampSound(4), 1000.0 * 2 / Sound::SampleRate, 3, 1.0f, 0.0f);
    const auto out = mixBlock(engine, 8);
    const std::vector<float> left = {0.2f, 0.3f, 0.2f, 0.3f, 0.2f, 0.3f, 0.0f, 0.0f};
    for (std::size_t i = 0; i < left.size(); ++i) {
        EXPECT_NEAR(out[i * 2], left[i], 1e-6) << "frame " << i;
    }
    EXPECT_FALSE(engine.snapshot(id).isPlaying);
    std::vector<MixerEngine::Ended> ended;
    std::vector<SoundPtr> released;
    engine.collectEnded(ended, released);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].id, id);
    EXPECT_EQ(released.size(), 1u);
    EXPECT_FALSE(engine.isPlaying());
}

} // namespace
} // namespace pf
