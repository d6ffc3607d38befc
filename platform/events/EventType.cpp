/*
 * Gives event types and phases their names, for text such as the log line about a listener that
 * threw. Both functions return string literals, so the pointers stay valid for the whole program
 * and must not be freed.
 */
#include "platform/events/EventType.hpp"

namespace pf {

const char* toString(EventType type)
{
    // With no default label, a compiler that warns about unhandled enumerators can point out a
    // type added without a name.
    switch (type) {
    case EventType::PointerOver:
        return "pointerOver";
    case EventType::PointerOut:
        return "pointerOut";
    case EventType::PointerDown:
        return "pointerDown";
    case EventType::PointerMove:
        return "pointerMove";
    case EventType::PointerUp:
        return "pointerUp";
    case EventType::Click:
        return "click";
    case EventType::KeyDown:
        return "keyDown";
    case EventType::KeyUp:
        return "keyUp";
    case EventType::AddedToStage:
        return "addedToStage";
    case EventType::RemovedFromStage:
        return "removedFromStage";
    case EventType::EnterFrame:
        return "enterFrame";
    case EventType::Activate:
        return "activate";
    case EventType::Deactivate:
        return "deactivate";
    case EventType::Complete:
        return "complete";
    case EventType::Progress:
        return "progress";
    case EventType::IoError:
        return "ioError";
    case EventType::Timer:
        return "timer";
    case EventType::TimerComplete:
        return "timerComplete";
    case EventType::Change:
        return "change";
    case EventType::Scroll:
        return "scroll";
    case EventType::Custom:
        // Event::typeName returns the event's own name for Custom and does not use this text.
        return "custom";
    }
    return "?";
}

const char* toString(EventPhase phase)
{
    switch (phase) {
    case EventPhase::None:
        return "none";
    case EventPhase::Capturing:
        return "capture";
    case EventPhase::AtTarget:
        return "target";
    case EventPhase::Bubbling:
        return "bubble";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "?";
}

} // namespace pf
