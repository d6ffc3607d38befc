#pragma once

#include "platform/events/Event.hpp"

namespace pf {

// A pointer (touch point) event. Stage coordinates are in stage pixels; local ones in the current target's space.
class PointerEvent : public Event {
public:
    PointerEvent(EventType type, double stageX, double stageY)
        : Event(type, true)
        , m_stageX(stageX)
        , m_stageY(stageY)
    {
    }
    double stageX() const { return m_stageX; }
    double stageY() const { return m_stageY; }
    // The position in the current target's local space (the target's when read outside a listener).
    double localX() const;
    double localY() const;

private:
    double m_stageX;
    double m_stageY;
};

} // namespace pf
