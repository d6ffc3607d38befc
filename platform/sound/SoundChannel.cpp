/*
 * Forwards the controls of one play to the engine by voice id, and keeps volume, pan and last
 * position for when the voice is gone. Voice 0 or a null mixer means there is nothing left to
 * reach. markEnded only records the end; deliverEnd runs the callback later, unless stop or detach
 * comes in between.
 */
#include "platform/sound/SoundChannel.hpp"

#include "platform/sound/Mixer.hpp"

namespace pf {

SoundChannel::SoundChannel(Mixer& mixer, MixerEngine::VoiceId voice, float volume, float pan)
    : m_mixer(&mixer)
    , m_voice(voice)
    , m_volume(volume)
    , m_pan(pan)
{
}

void SoundChannel::stop()
{
    // Cleared ahead of the early return, because after markEnded the voice is already 0 while the
    // notice is still due.
    m_endPending = false;
    m_onEnd = nullptr;
    if (m_mixer == nullptr || m_voice == 0) {
        return;
    }
    m_lastPosition = snapshot().positionMs;
    m_mixer->stopVoice(m_voice);
    m_voice = 0;
}

bool SoundChannel::isPlaying() const
{
    return snapshot().isPlaying;
}

double SoundChannel::position() const
{
    return m_voice != 0 ? snapshot().positionMs : m_lastPosition;
}

void SoundChannel::setVolume(double volume)
{
    m_volume = MixerEngine::clampVolume(volume);
    if (m_mixer != nullptr && m_voice != 0) {
        m_mixer->m_engine.setVolume(m_voice, m_volume);
    }
}

void SoundChannel::setPan(double pan)
{
    m_pan = MixerEngine::clampPan(pan);
    if (m_mixer != nullptr && m_voice != 0) {
        m_mixer->m_engine.setPan(m_voice, m_pan);
    }
}

double SoundChannel::leftPeak() const
{
    return snapshot().leftPeak;
}

double SoundChannel::rightPeak() const
{
    return snapshot().rightPeak;
}

void SoundChannel::markEnded(double positionMs)
{
    m_voice = 0;
    m_lastPosition = positionMs;
    m_endPending = true;
}

void SoundChannel::deliverEnd()
{
    if (!m_endPending) {
        return;
    }
    m_endPending = false;
    // Moved to a local first, so the callback can stop or destroy this channel without destroying
    // itself while it runs.
    auto onEnd = std::move(m_onEnd);
    m_onEnd = nullptr;
    if (onEnd) {
        onEnd();
    }
}

void SoundChannel::detach()
{
    m_lastPosition = position();
    m_mixer = nullptr;
    m_voice = 0;
    m_endPending = false;
    m_onEnd = nullptr;
}

MixerEngine::Snapshot SoundChannel::snapshot() const
{
    if (m_mixer == nullptr || m_voice == 0) {
        return {};
    }
    return m_mixer->m_engine.snapshot(m_voice);
}

} // namespace pf
