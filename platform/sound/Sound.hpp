#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace pf {

// Decoded PCM ready for the mixer: interleaved stereo float samples (-1..1) at 44.1 kHz. Immutable once made, shared
// by the channels that play it.
class Sound {
public:
    static constexpr int SampleRate = 44100;
    static constexpr int Channels = 2;

    // Takes interleaved samples at any rate, mono or stereo, and converts them to 44.1 kHz stereo (linear resampling).
    static std::shared_ptr<const Sound> fromSamples(std::span<const float> samples, int rate, int channels);

    // Samples already at 44.1 kHz stereo, interleaved left then right.
    explicit Sound(std::vector<float> stereo);

    std::int64_t frameCount() const { return static_cast<std::int64_t>(m_samples.size() / Channels); }
    double lengthMs() const { return static_cast<double>(frameCount()) * 1000.0 / SampleRate; }
    const float* data() const { return m_samples.data(); }

private:
    std::vector<float> m_samples;
};

using SoundPtr = std::shared_ptr<const Sound>;

} // namespace pf
