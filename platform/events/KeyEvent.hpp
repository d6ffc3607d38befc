#pragma once

#include "platform/events/Event.hpp"

#include <cstdint>

namespace pf {

// Key codes the app reads; other keys carry their SDL key code.
namespace Keys {
inline constexpr std::uint32_t Back = 0x0100'0016;
inline constexpr std::uint32_t Menu = 0x0100'0012;
inline constexpr std::uint32_t Left = 0x0100'0025;
inline constexpr std::uint32_t Up = 0x0100'0026;
inline constexpr std::uint32_t Right = 0x0100'0027;
inline constexpr std::uint32_t Down = 0x0100'0028;
} // namespace Keys

class KeyEvent : public Event {
public:
    KeyEvent(EventType type, std::uint32_t keyCode)
        : Event(type, true)
        , m_keyCode(keyCode)
    {
    }
    std::uint32_t keyCode() const { return m_keyCode; }

private:
    std::uint32_t m_keyCode;
};

} // namespace pf
