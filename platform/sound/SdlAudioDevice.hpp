#pragma once

#include "platform/sound/AudioDevice.hpp"

#include <SDL.h>

#include <memory>
#include <string>

namespace pf {

class MixerEngine;

// The SDL audio device: 44.1 kHz stereo float, filled by the mixer from SDL's audio thread.
class SdlAudioDevice final : public AudioDevice {
public:
    static constexpr int BufferFrames = 1024;

    // None when SDL has no audio device to give; error then tells why.
    static std::unique_ptr<SdlAudioDevice> open(MixerEngine& engine, std::string& error);
    explicit SdlAudioDevice(SDL_AudioDeviceID device);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    const char* name() const override { return "sdl"; }
    void catchUp() override {}

private:
    static void fill(void* engine, Uint8* stream, int length);

    SDL_AudioDeviceID m_device;
};

} // namespace pf
