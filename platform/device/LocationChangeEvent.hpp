#pragma once

#include "platform/events/Event.hpp"

#include <string>

namespace pf {

// A navigation the page is about to make; preventDefault() stops it.
class LocationChangeEvent : public Event {
public:
    LocationChangeEvent(std::string type, std::string location)
        : Event(std::move(type))
        , m_location(std::move(location))
    {
    }
    const std::string& location() const { return m_location; }

private:
    std::string m_location;
};

} // namespace pf
