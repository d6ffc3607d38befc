#pragma once

#include "platform/core/Fwd.hpp"

#include <string>
#include <string_view>

namespace pf {
class DisplayObject;
class DisplayObjectContainer;
} // namespace pf

// Walks display subtrees to stop, play, rewind and release clips. Walks are pre-order: a clip is acted on before
// its children are counted (through the overridable numChildren), so a goto reaches the children of the new frame;
// containers that are not clips are walked but not acted on.
class UtilsMovieClip {
public:
    UtilsMovieClip() = delete;

    // Rewinds a container's clips to frame 1, stopped, then detaches the object.
    static void free(pf::DisplayObject& object);
    // Removes the object from its parent and clears the parent's named member of the object's name.
    static void clearFromParent(pf::DisplayObject& object);
    static void recursiveStop(pf::DisplayObjectContainer& container);
    static void recursivePlay(pf::DisplayObjectContainer& container);
    // Stops the clips when paused, plays them otherwise.
    static void recursivePause(pf::DisplayObjectContainer& container, bool paused);
    static void recursiveGotoAndStop(pf::DisplayObjectContainer& container, int frame);
    static void recursiveGotoAndStop(pf::DisplayObjectContainer& container, std::string_view label);
    // "a.b.C" gives "a.b::C"; an id without "." or already holding "::" is returned as it is.
    static std::string fromClassIdToQualifiedClassName(const std::string& classId);
    // Moves the object so that its origin lies on whole stage pixels (halves rounded up).
    static void roundCoordOnStage(pf::DisplayObject& object);
};
