#pragma once

namespace pf {

enum class EventType {
    PointerOver,
    PointerOut,
    PointerDown,
    PointerMove,
    PointerUp,
    Click,
    KeyDown,
    KeyUp,
    AddedToStage,
    RemovedFromStage,
    EnterFrame,
    Activate,
    Deactivate,
    Complete,
    Progress,
    IoError,
    Timer,
    TimerComplete,
    Change,
    Scroll,
    Custom,
};

const char* toString(EventType type);

// Capture runs from the stage down to the target's parent, then the target, then the bubble back up.
enum class EventPhase { None, Capturing, AtTarget, Bubbling };

const char* toString(EventPhase phase);

} // namespace pf
