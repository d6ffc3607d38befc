/*
 * Mixes a fixed set of voices into interleaved stereo floats. A voice goes from Free to Playing in
 * start(), to Ended when its last loop runs out in mixVoice(), and back to Free through
 * collectEnded(), or earlier through stop(). Ended voices still fill their slots, so they must be
 * collected regularly for new plays to find room. Ids count upward, so one kept after its voice
 * was freed matches nothing. find() and mixVoice() take no lock and rely on their callers holding
 * m_mutex.
 */
#include "platform/sound/MixerEngine.hpp"

#include <algorithm>
#include <cmath>

namespace pf {
namespace {

double framesToMs(std::int64_t frames)
{
    return static_cast<double>(frames) * 1000.0 / Sound::SampleRate;
}

} // namespace

float MixerEngine::clampVolume(double volume)
{
    // NaN is tested first because std::clamp would let it through, its comparisons with NaN being
    // false.
    return std::isnan(volume) ? 0.0f : static_cast<float>(std::clamp(volume, 0.0, 1.0));
}

float MixerEngine::clampPan(double pan)
{
    return std::isnan(pan) ? 0.0f : static_cast<float>(std::clamp(pan, -1.0, 1.0));
}

MixerEngine::VoiceId MixerEngine::start(SoundPtr sound, double startMs, int loops, float volume, float pan)
{
    if (!sound) {
        return 0;
    }
    std::lock_guard lock(m_mutex);
    const auto free =
        std::find_if(m_voices.begin(), m_voices.end(), [](const Voice& v) { return v.state == State::Free; });
    if (free == m_voices.end()) {
        return 0;
    }
    Voice& voice = *free;
    voice.frames = sound->frameCount();
    const double startFrame = std::isfinite(startMs) ? startMs * Sound::SampleRate / 1000.0 : 0.0;
    // The clamp comes before the rounding, as llround has no defined result for values outside its
    // range. A negative start becomes 0, one past the end becomes the frame count.
    voice.begin = std::llround(std::clamp(startFrame, 0.0, static_cast<double>(voice.frames)));
    voice.position = voice.begin;
    // Counts the runs still to play, the current one included: 0 and 1 both play once, 3 plays
    // three times.
    voice.loopsLeft = std::max(1, loops);
    voice.volume = volume;
    voice.pan = pan;
    voice.leftPeak = 0.0f;
    voice.rightPeak = 0.0f;
    voice.sound = std::move(sound);
    voice.id = m_nextId++;
    // With nothing left to play, the voice still gets an id and is reported by the next
    // collectEnded(), like one that played out.
    voice.state = voice.begin < voice.frames ? State::Playing : State::Ended;
    return voice.id;
}

// A voice that has ended but was not collected can be stopped too, and collectEnded() then no
// longer reports it.
SoundPtr MixerEngine::stop(VoiceId id)
{
    std::lock_guard lock(m_mutex);
    Voice* voice = find(id);
    if (voice == nullptr) {
        return nullptr;
    }
    voice->state = State::Free;
    voice->id = 0;
    return std::move(voice->sound);
}

void MixerEngine::setVolume(VoiceId id, float volume)
{
    std::lock_guard lock(m_mutex);
    if (Voice* voice = find(id)) {
        voice->volume = volume;
    }
}

void MixerEngine::setPan(VoiceId id, float pan)
{
    std::lock_guard lock(m_mutex);
    if (Voice* voice = find(id)) {
        voice->pan = pan;
    }
}

MixerEngine::Snapshot MixerEngine::snapshot(VoiceId id) const
{
    std::lock_guard lock(m_mutex);
    const Voice* voice = find(id);
    if (voice == nullptr) {
        return {};
    }
    const bool playing = voice->state == State::Playing;
    // The stored peaks stay at the last mixed block's values after the end, so they are reported
    // as 0 unless the voice is playing.
    return Snapshot{framesToMs(voice->position), playing ? voice->leftPeak : 0.0f, playing ? voice->rightPeak : 0.0f,
                    playing};
}

bool MixerEngine::isPlaying() const
{
    std::lock_guard lock(m_mutex);
    return std::any_of(m_voices.begin(), m_voices.end(), [](const Voice& v) { return v.state == State::Playing; });
}

void MixerEngine::setGlobalVolume(float volume)
{
    std::lock_guard lock(m_mutex);
    m_globalVolume = volume;
}

float MixerEngine::globalVolume() const
{
    std::lock_guard lock(m_mutex);
    return m_globalVolume;
}

// Appends to both vectors without clearing them, which is left to the caller.
void MixerEngine::collectEnded(std::vector<Ended>& ended, std::vector<SoundPtr>& released)
{
    std::lock_guard lock(m_mutex);
    for (Voice& voice : m_voices) {
        if (voice.state != State::Ended) {
            continue;
        }
        ended.push_back(Ended{voice.id, framesToMs(voice.position)});
        released.push_back(std::move(voice.sound));
        voice.state = State::Free;
        voice.id = 0;
    }
}

void MixerEngine::mix(float* out, int frames)
{
    std::lock_guard lock(m_mutex);
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
    for (Voice& voice : m_voices) {
        if (voice.state == State::Playing) {
            mixVoice(voice, out, frames);
        }
    }
    const float global = m_globalVolume;
    for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(frames) * 2; ++i) {
        // The sum is limited only after the global volume: two voices at 0.8 make 1.6, which a
        // global volume of 0.5 brings to 0.8, where limiting first would give 0.5.
        out[i] = std::clamp(out[i] * global, -1.0f, 1.0f);
    }
}

void MixerEngine::mixVoice(Voice& voice, float* out, int frames)
{
    // Pan only lowers the opposite side: at 0.5 the left gain is half the volume and the right
    // stays at the full volume.
    const float left = voice.volume * std::min(1.0f, 1.0f - voice.pan);
    const float right = voice.volume * std::min(1.0f, 1.0f + voice.pan);
    float leftPeak = 0.0f;
    float rightPeak = 0.0f;
    const float* samples = voice.sound->data();
    std::int64_t done = 0;
    while (done < frames && voice.state == State::Playing) {
        // Takes what is left of the block or of the sound, whichever is less, so a loop restarts
        // inside a block without a gap. With 100 frames left and a block of 512, 100 are mixed and
        // the remaining 412 continue from begin.
        const std::int64_t count = std::min<std::int64_t>(frames - done, voice.frames - voice.position);
        const float* src = samples + voice.position * 2;
        float* dst = out + done * 2;
        for (std::int64_t i = 0; i < count; ++i) {
            const float l = src[i * 2] * left;
            const float r = src[i * 2 + 1] * right;
            dst[i * 2] += l;
            dst[i * 2 + 1] += r;
            leftPeak = std::max(leftPeak, std::fabs(l));
            rightPeak = std::max(rightPeak, std::fabs(r));
        }
        voice.position += count;
        done += count;
        if (voice.position >= voice.frames) {
            if (voice.loopsLeft > 1) {
                --voice.loopsLeft;
                voice.position = voice.begin;
            } else {
                voice.state = State::Ended;
            }
        }
    }
    voice.leftPeak = leftPeak;
    voice.rightPeak = rightPeak;
}

MixerEngine::Voice* MixerEngine::find(VoiceId id)
{
    // Free slots carry id 0, so it must not be looked up as a voice.
    if (id == 0) {
        return nullptr;
    }
    for (Voice& voice : m_voices) {
        if (voice.id == id && voice.state != State::Free) {
            return &voice;
        }
    }
    return nullptr;
}

const MixerEngine::Voice* MixerEngine::find(VoiceId id) const
{
    return const_cast<MixerEngine*>(this)->find(id);
}

} // namespace pf
