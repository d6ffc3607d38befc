/*
 * Pairs each playing engine voice with a channel: play() starts the voice and keeps the channel in
 * m_playing, and poll() collects ended voices, finds their channels by id and posts the end
 * notices. stopVoice() takes a channel out early and posts no notice itself. The device works on
 * m_engine, so destruction stops the poller, then the device, and detaches the channels last.
 */
#include "platform/sound/Mixer.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/sound/SdlAudioDevice.hpp"
#include "platform/sound/SilentAudioDevice.hpp"

#include <algorithm>

namespace pf {
namespace {

// Never returns null: an unknown name, or an SDL device that fails to open, ends in the silent
// device after a warning.
std::unique_ptr<AudioDevice> openDevice(const std::string& name, const Clock& clock, MixerEngine& engine)
{
    if (name == "sdl") {
        std::string error;
        if (auto device = SdlAudioDevice::open(engine, error)) {
            return device;
        }
        log(Level::Warning, "sound", "audio device unavailable (" + error + "), using the silent device");
    } else if (name != "silent") {
        log(Level::Warning, "sound", "unknown audio device \"" + name + "\", using the silent device");
    }
    return std::make_unique<SilentAudioDevice>(clock, engine);
}

} // namespace

Mixer::Mixer(Runtime& runtime)
    : Mixer(runtime, Options{})
{
}

// Members are built in the order the class declares them, so m_engine exists before the device is
// given a reference to it.
Mixer::Mixer(Runtime& runtime, Options options)
    : m_runtime(runtime)
    , m_device(openDevice(options.device, runtime.clock(), m_engine))
    , m_loader(runtime, std::move(options.dataFolder))
{
    m_poller = runtime.addPoller([this] { poll(); });
}

Mixer::~Mixer()
{
    m_poller.disconnect();
    m_device.reset();
    // Callers may still share these channels, which were created with a reference to this mixer.
    for (auto& channel : m_playing) {
        channel->detach();
    }
}

SoundLoadPtr Mixer::load(const std::string& address, SoundLoad::Done done)
{
    return m_loader.load(address, std::move(done));
}

SoundChannelPtr Mixer::play(const SoundPtr& sound, double startMs, int loops, double volume, double pan)
{
    if (!sound) {
        return nullptr;
    }
    // Time that has already passed is mixed first, or a device on the runtime clock would count it
    // as part of the new voice.
    m_device->catchUp();
    const float level = MixerEngine::clampVolume(volume);
    const float balance = MixerEngine::clampPan(pan);
    const MixerEngine::VoiceId voice = m_engine.start(sound, startMs, loops, level, balance);
    if (voice == 0) {
        log(Level::Debug, "sound", "no free mixing channel");
        return nullptr;
    }
    auto channel = std::make_shared<SoundChannel>(*this, voice, level, balance);
    m_playing.push_back(channel);
    return channel;
}

void Mixer::setGlobalVolume(double volume)
{
    m_engine.setGlobalVolume(MixerEngine::clampVolume(volume));
}

void Mixer::setAmbientAudio(bool ambient)
{
    m_ambientAudio = ambient;
    log(Level::Info, "sound",
        std::string("ambient audio mode ") + (ambient ? "on" : "off") + ", no effect on this platform");
}

void Mixer::poll()
{
    m_device->catchUp();
    m_engine.collectEnded(m_ended, m_released);
    // The sounds are let go here, after collectEnded() has given up the engine's lock.
    m_released.clear();
    for (const auto& ended : m_ended) {
        const auto found = std::find_if(m_playing.begin(), m_playing.end(),
                                        [&](const SoundChannelPtr& channel) { return channel->m_voice == ended.id; });
        if (found == m_playing.end()) {
            continue;
        }
        // Moved out so that the channel outlives the erase; the posted function then holds it
        // until the notice is delivered.
        SoundChannelPtr channel = std::move(*found);
        m_playing.erase(found);
        channel->markEnded(ended.positionMs);
        m_runtime.post([channel] { channel->deliverEnd(); }, m_alive);
    }
    m_ended.clear();
}

void Mixer::stopVoice(MixerEngine::VoiceId voice)
{
    // The engine hands the sound back so that it is released here, outside its lock.
    const SoundPtr released = m_engine.stop(voice);
    const auto found = std::find_if(m_playing.begin(), m_playing.end(),
                                    [&](const SoundChannelPtr& channel) { return channel->m_voice == voice; });
    if (found != m_playing.end()) {
        // Handed to the runtime before the erase, in case the call came from this very channel and
        // m_playing held the last reference to it.
        m_runtime.releaseLater(std::move(*found));
        m_playing.erase(found);
    }
}

} // namespace pf
