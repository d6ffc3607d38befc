#pragma once

#include "platform/sound/MixerEngine.hpp"

#include <functional>
#include <memory>

namespace pf {

class Mixer;

// One play of a sound, made by Mixer::play. Loop thread only. The mixer keeps the channel alive while it plays.
// Anything done to a channel that has ended or stopped, or whose mixer is gone, is harmless.
class SoundChannel {
public:
    SoundChannel(Mixer& mixer, MixerEngine::VoiceId voice, float volume, float pan);
    SoundChannel(const SoundChannel&) = delete;
    SoundChannel& operator=(const SoundChannel&) = delete;

    // Ends the play at once; no end notice comes afterwards. Idempotent.
    void stop();
    bool isPlaying() const;
    // Milliseconds from the beginning of the sound, start offset included; within the current loop.
    double position() const;
    // 0..1.
    double volume() const { return m_volume; }
    void setVolume(double volume);
    // -1 (left only) .. 1 (right only).
    double pan() const { return m_pan; }
    void setPan(double pan);
    // Peak levels 0..1 of the last mixed block (about 23 ms), after volume and pan, before the global volume.
    double leftPeak() const;
    double rightPeak() const;
    // Called once, on a loop turn through the completion queue, after the last loop has played out. Not after stop.
    // It may stop or drop anything, this channel and the mixer included.
    void setOnEnd(std::function<void()> onEnd) { m_onEnd = std::move(onEnd); }

private:
    friend class Mixer;
    // The voice played out: the end notice is on its way.
    void markEnded(double positionMs);
    void deliverEnd();
    // The mixer is going away.
    void detach();
    MixerEngine::Snapshot snapshot() const;

    Mixer* m_mixer;
    MixerEngine::VoiceId m_voice;
    float m_volume;
    float m_pan;
    double m_lastPosition = 0.0;
    bool m_endPending = false;
    std::function<void()> m_onEnd;
};

using SoundChannelPtr = std::shared_ptr<SoundChannel>;

} // namespace pf
