/*
 * Builds events with either a built-in type or a custom name, and reports whichever name applies.
 */
#include "platform/events/Event.hpp"

namespace pf {

Event::Event(EventType type, bool bubbles)
    : m_type(type)
    , m_bubbles(bubbles)
{
}

Event::Event(std::string customType, bool bubbles)
    : m_type(EventType::Custom)
    , m_customType(std::move(customType))
    , m_bubbles(bubbles)
{
}

std::string Event::typeName() const
{
    // m_customType is empty for built-in types, so their name comes from the type.
    return m_type == EventType::Custom ? m_customType : toString(m_type);
}

} // namespace pf
