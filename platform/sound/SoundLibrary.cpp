/*
 * Maps names to shared sounds; the map's transparent comparison lets find search by string_view
 * without building a string.
 */
#include "platform/sound/SoundLibrary.hpp"

namespace pf {

void SoundLibrary::add(std::string name, SoundPtr sound)
{
    m_sounds[std::move(name)] = std::move(sound);
}

SoundPtr SoundLibrary::find(std::string_view name) const
{
    const auto found = m_sounds.find(name);
    return found == m_sounds.end() ? nullptr : found->second;
}

} // namespace pf
