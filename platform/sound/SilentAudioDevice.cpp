/*
 * Drives the mixer from a clock instead of hardware: catchUp works out how many frames are due
 * since construction and mixes the shortfall into a scratch block.
 */
#include "platform/sound/SilentAudioDevice.hpp"

#include "platform/core/Clock.hpp"
#include "platform/sound/MixerEngine.hpp"

namespace pf {

SilentAudioDevice::SilentAudioDevice(const Clock& clock, MixerEngine& engine)
    : m_clock(clock)
    , m_engine(engine)
    , m_start(clock.now())
    , m_block(static_cast<std::size_t>(BlockFrames) * Sound::Channels)
{
}

void SilentAudioDevice::catchUp()
{
    const std::int64_t elapsedMicros = (m_clock.now() - m_start).count();
    // Counted from the start, so rounding never adds up: 1 ms gives 44 frames, 10 ms gives 441.
    const std::int64_t target = elapsedMicros * Sound::SampleRate / 1'000'000;
    std::int64_t pending = target - m_mixedFrames;
    if (pending <= 0) {
        return;
    }
    // Advanced even when nothing plays, or a later voice would be mixed through the idle time
    // before it.
    m_mixedFrames = target;
    if (!m_engine.isPlaying()) {
        return;
    }
    // The odd part first, so that the last block, which sets the peaks, is a whole one.
    auto first = static_cast<int>(pending % BlockFrames);
    if (first > 0) {
        m_engine.mix(m_block.data(), first);
        pending -= first;
    }
    for (; pending > 0; pending -= BlockFrames) {
        m_engine.mix(m_block.data(), BlockFrames);
    }
}

} // namespace pf
