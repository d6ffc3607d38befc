#pragma once

namespace pf {

// Where the mixer's output goes: a sound card, or nowhere at the pace of the runtime clock.
class AudioDevice {
public:
    virtual ~AudioDevice();
    // "sdl" or "silent".
    virtual const char* name() const = 0;
    // Loop thread, at every turn and before a new play: a device that mixes on the runtime clock catches up to now.
    virtual void catchUp() = 0;
};

} // namespace pf
