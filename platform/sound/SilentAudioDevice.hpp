#pragma once

#include "platform/core/Duration.hpp"
#include "platform/sound/AudioDevice.hpp"

#include <cstdint>
#include <vector>

namespace pf {

class Clock;
class MixerEngine;

// Mixes into nothing, exactly as many frames as the runtime clock says have passed, so that positions, ends and peaks
// follow virtual time. Peaks come from the last block of up to BlockFrames.
class SilentAudioDevice final : public AudioDevice {
public:
    static constexpr int BlockFrames = 1024;

    SilentAudioDevice(const Clock& clock, MixerEngine& engine);
    const char* name() const override { return "silent"; }
    void catchUp() override;

private:
    const Clock& m_clock;
    MixerEngine& m_engine;
    TimePoint m_start;
    std::int64_t m_mixedFrames = 0;
    std::vector<float> m_block;
};

} // namespace pf
