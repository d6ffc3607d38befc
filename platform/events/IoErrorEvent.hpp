#pragma once

#include "platform/events/Event.hpp"

#include <string>

namespace pf {

// A load that failed or was refused, with a text naming the address and the reason.
class IoErrorEvent : public Event {
public:
    explicit IoErrorEvent(std::string text)
        : Event(EventType::IoError)
        , m_text(std::move(text))
    {
    }
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

} // namespace pf
