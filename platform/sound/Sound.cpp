/*
 * Brings PCM of another rate or channel count to the mixer's one format. fromSamples copies at the
 * native rate and interpolates at others, and the constructor then trims the result to whole
 * frames.
 */
#include "platform/sound/Sound.hpp"

#include "platform/core/Check.hpp"

#include <algorithm>
#include <cmath>

namespace pf {

Sound::Sound(std::vector<float> stereo)
    : m_samples(std::move(stereo))
{
    // A left sample without its right one is dropped, so the data is whole frames.
    if (m_samples.size() % Channels != 0) {
        m_samples.pop_back();
    }
}

std::shared_ptr<const Sound> Sound::fromSamples(std::span<const float> samples, int rate, int channels)
{
    if (!check(rate > 0 && (channels == 1 || channels == 2),
               "sound samples need a positive rate and 1 or 2 channels")) {
        return std::make_shared<const Sound>(std::vector<float>{});
    }
    const auto inFrames = static_cast<std::int64_t>(samples.size()) / channels;
    auto sample = [&](std::int64_t frame, int side) {
        return samples[static_cast<std::size_t>(frame * channels + (channels == 2 ? side : 0))];
    };
    std::vector<float> out;
    if (rate == SampleRate) {
        out.resize(static_cast<std::size_t>(inFrames) * Channels);
        for (std::int64_t i = 0; i < inFrames; ++i) {
            out[static_cast<std::size_t>(i * 2)] = sample(i, 0);
            out[static_cast<std::size_t>(i * 2 + 1)] = sample(i, 1);
        }
        return std::make_shared<const Sound>(std::move(out));
    }
    // At 22050 Hz, 100 frames become 200 and step is 0.5: output frame 3 lies at 1.5, halfway
    // between input frames 1 and 2. Empty input gives 0 frames, so the loop never indexes it.
    const auto outFrames = static_cast<std::int64_t>(std::llround(static_cast<double>(inFrames) * SampleRate / rate));
    out.resize(static_cast<std::size_t>(outFrames) * Channels);
    const double step = static_cast<double>(rate) / SampleRate;
    for (std::int64_t i = 0; i < outFrames; ++i) {
        const double at = static_cast<double>(i) * step;
        // Both indices stop at the last input frame, so positions beyond it repeat that frame: a
        // and b are then equal and frac has no effect.
        const auto first = std::min(static_cast<std::int64_t>(at), inFrames - 1);
        const auto second = std::min(first + 1, inFrames - 1);
        const auto frac = static_cast<float>(at - static_cast<double>(first));
        for (int side = 0; side < Channels; ++side) {
            const float a = sample(first, side);
            const float b = sample(second, side);
            out[static_cast<std::size_t>(i * 2 + side)] = a + (b - a) * frac;
        }
    }
    return std::make_shared<const Sound>(std::move(out));
}

} // namespace pf
