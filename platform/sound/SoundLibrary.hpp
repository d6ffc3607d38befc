#pragma once

#include "platform/sound/Sound.hpp"

#include <map>
#include <string>
#include <string_view>

namespace pf {

// The sounds linked into the app, built in code and found by exact name; available at once and played like loaded
// ones.
class SoundLibrary {
public:
    // Replaces any sound already under the name.
    void add(std::string name, SoundPtr sound);
    // None when no sound has that name.
    SoundPtr find(std::string_view name) const;

private:
    std::map<std::string, SoundPtr, std::less<>> m_sounds;
};

} // namespace pf
