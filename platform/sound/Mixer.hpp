#pragma once

#include "platform/core/Connection.hpp"
#include "platform/core/Service.hpp"
#include "platform/sound/AudioDevice.hpp"
#include "platform/sound/MixerEngine.hpp"
#include "platform/sound/SoundChannel.hpp"
#include "platform/sound/SoundLibrary.hpp"
#include "platform/sound/SoundLoader.hpp"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pf {

class Runtime;

// The sound service: loads, linked sounds, channels and the global volume, mixed by our own mixer into the SDL audio
// device or into a silent device that keeps the runtime's time. Obtained with runtime.service<Mixer>(runtime, options).
// End notices and load completions come on loop turns through the completion queue.
class Mixer final : public Service {
public:
    struct Options {
        // "sdl", or "silent" for headless runs and tests. An SDL device that cannot open falls back to silent.
        std::string device = "sdl";
        // Relative load addresses resolve against it.
        std::filesystem::path dataFolder = {};
    };

    explicit Mixer(Runtime& runtime);
    Mixer(Runtime& runtime, Options options);
    ~Mixer() override;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Decodes an MP3 file on a worker thread; done gets the sound or an Error on a later loop turn.
    SoundLoadPtr load(const std::string& address, SoundLoad::Done done);
    // Blocks until the loads asked for so far have posted their outcomes (headless runs and tests).
    void waitForLoads() { m_loader.waitForLoads(); }
    SoundLibrary& library() { return m_library; }

    // Plays from startMs, loops times in a row (0 plays once), volume 0..1, pan -1..1. None when every mixing
    // channel is busy or there is no sound.
    SoundChannelPtr play(const SoundPtr& sound, double startMs = 0.0, int loops = 0, double volume = 1.0,
                         double pan = 0.0);

    // Scales every channel, present and later. 0..1.
    double globalVolume() const { return m_engine.globalVolume(); }
    void setGlobalVolume(double volume);

    // Stored; the desktop has no audio session to put in ambient mode.
    void setAmbientAudio(bool ambient);
    bool isAmbientAudio() const { return m_ambientAudio; }

    // "sdl" or "silent": the device in use.
    const char* deviceName() const { return m_device->name(); }

private:
    friend class SoundChannel;
    void poll();
    void stopVoice(MixerEngine::VoiceId voice);

    Runtime& m_runtime;
    MixerEngine m_engine;
    std::unique_ptr<AudioDevice> m_device;
    SoundLoader m_loader;
    SoundLibrary m_library;
    std::vector<SoundChannelPtr> m_playing;
    std::vector<MixerEngine::Ended> m_ended;
    std::vector<SoundPtr> m_released;
    bool m_ambientAudio = false;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    Connection m_poller;
};

} // namespace pf
