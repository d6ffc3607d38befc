#pragma once

#include "platform/events/EventType.hpp"

#include <memory>
#include <string>

namespace pf {

class EventDispatcher;

// An event in flight. Target and current target are valid while it is dispatched (the path is held alive).
class Event {
public:
    explicit Event(EventType type, bool bubbles = false);
    // An event of the app's own, told apart by its name.
    explicit Event(std::string customType, bool bubbles = false);
    virtual ~Event() = default;

    EventType type() const { return m_type; }
    const std::string& customType() const { return m_customType; }
    // The custom name, or the built-in type's name.
    std::string typeName() const;
    bool bubbles() const { return m_bubbles; }
    EventPhase phase() const { return m_phase; }
    EventDispatcher* target() const { return m_target; }
    EventDispatcher* currentTarget() const { return m_currentTarget; }
    template <typename T>
    T* targetAs() const
    {
        return dynamic_cast<T*>(m_target);
    }

    // Finishes the current node, then stops.
    void stopPropagation() { m_propagationStopped = true; }
    // Stops at once, even the rest of the current node's listeners.
    void stopImmediatePropagation()
    {
        m_propagationStopped = true;
        m_immediateStopped = true;
    }
    void preventDefault() { m_defaultPrevented = true; }
    bool isDefaultPrevented() const { return m_defaultPrevented; }
    bool isPropagationStopped() const { return m_propagationStopped; }
    bool isImmediatePropagationStopped() const { return m_immediateStopped; }

private:
    friend class EventDispatcher;
    friend class DisplayObject;

    EventType m_type;
    std::string m_customType;
    bool m_bubbles;
    EventPhase m_phase = EventPhase::None;
    EventDispatcher* m_target = nullptr;
    EventDispatcher* m_currentTarget = nullptr;
    bool m_propagationStopped = false;
    bool m_immediateStopped = false;
    bool m_defaultPrevented = false;
};

} // namespace pf
