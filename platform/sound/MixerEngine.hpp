#pragma once

#include "platform/sound/Sound.hpp"

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

namespace pf {

// The mixing state shared by the loop thread and the audio thread, under one mutex. The loop thread starts, changes
// and stops voices and reads snapshots; the audio thread (or the silent device) calls mix(). mix() never allocates
// and never releases a sound: voices that end keep their sound until the loop thread collects them.
class MixerEngine {
public:
    static constexpr int MaxVoices = 32;
    // Identifies one play of a sound; 0 is none.
    using VoiceId = std::uint64_t;

    struct Snapshot {
        double positionMs = 0.0;
        float leftPeak = 0.0f;
        float rightPeak = 0.0f;
        bool isPlaying = false;
    };
    struct Ended {
        VoiceId id = 0;
        double positionMs = 0.0;
    };

    // Volume limited to 0..1 and pan to -1..1; NaN gives silence and the centre.
    static float clampVolume(double volume);
    static float clampPan(double pan);

    // Plays the sound from startMs, loops times in a row (each from startMs). Volume 0..1, pan -1..1 (balance).
    // Returns 0 when every voice is busy.
    VoiceId start(SoundPtr sound, double startMs, int loops, float volume, float pan);
    // Ends the voice at once; its sound comes back so that the caller releases it outside the lock.
    SoundPtr stop(VoiceId id);
    void setVolume(VoiceId id, float volume);
    void setPan(VoiceId id, float pan);
    Snapshot snapshot(VoiceId id) const;
    // Some voice is playing (a device may skip mixing silence otherwise).
    bool isPlaying() const;
    void setGlobalVolume(float volume);
    float globalVolume() const;

    // Frees the voices that have played to their end: their ids go to ended, their sounds to released.
    void collectEnded(std::vector<Ended>& ended, std::vector<SoundPtr>& released);

    // Fills frames interleaved stereo frames. Peaks of each voice are those of this block, after its volume and pan,
    // before the global volume.
    void mix(float* out, int frames);

private:
    enum class State { Free, Playing, Ended };
    struct Voice {
        SoundPtr sound;
        std::int64_t frames = 0;
        std::int64_t begin = 0;
        std::int64_t position = 0;
        int loopsLeft = 0;
        float volume = 1.0f;
        float pan = 0.0f;
        float leftPeak = 0.0f;
        float rightPeak = 0.0f;
        VoiceId id = 0;
        State state = State::Free;
    };

    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;
    static void mixVoice(Voice& voice, float* out, int frames);

    mutable std::mutex m_mutex;
    std::array<Voice, MaxVoices> m_voices;
    VoiceId m_nextId = 1;
    float m_globalVolume = 1.0f;
};

} // namespace pf
