/*
 * Connects SDL's default output to the mixer: open starts the audio subsystem and a device, the
 * constructor unpauses it, and SDL's audio thread then calls fill for each buffer. The engine
 * travels as a raw userdata pointer, so it must outlive the device.
 */
#include "platform/sound/SdlAudioDevice.hpp"

#include "platform/sound/MixerEngine.hpp"

namespace pf {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(MixerEngine& engine, std::string& error)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = Sound::SampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = Sound::Channels;
    wanted.samples = BufferFrames;
    wanted.callback = &SdlAudioDevice::fill;
    wanted.userdata = &engine;
    SDL_AudioSpec obtained{};
    // The final 0 allows no deviation from wanted: SDL converts for the hardware, and fill can
    // count on float stereo.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::make_unique<SdlAudioDevice>(device);
}

SdlAudioDevice::SdlAudioDevice(SDL_AudioDeviceID device)
    : m_device(device)
{
    SDL_PauseAudioDevice(m_device, 0);
}

SdlAudioDevice::~SdlAudioDevice()
{
    SDL_CloseAudioDevice(m_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::fill(void* engine, Uint8* stream, int length)
{
    // length is in bytes, 8 per frame: 8192 bytes are 1024 frames.
    const int frames = length / static_cast<int>(sizeof(float) * Sound::Channels);
    static_cast<MixerEngine*>(engine)->mix(reinterpret_cast<float*>(stream), frames);
}

} // namespace pf
