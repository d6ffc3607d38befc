#pragma once

#include "platform/core/Fwd.hpp"
#include "platform/display/Point.hpp"

#include <memory>

namespace pf {

// Input for one primary pointer, a touch or a mouse: picks the topmost target and sends over, out, down, move, up
// and click. A press sends over (when the target changed) then down; a move while pressed sends move, plus out and
// over when the target under the finger changes; a move without a press only updates the position. A hover (a
// mouse moving with no button down) sends move with out and over like a pressed move. A release sends up, then
// click to the deepest common ancestor of the press and release targets (not when that is the stage), then out,
// unless the pointer stays over its target (a mouse). Nothing hit: the stage is the target.
class PointerInput {
public:
    // What the pointer does after a release: a finger leaves the screen, a mouse stays where it is.
    enum class AfterRelease { Leaves, StaysOver };

    explicit PointerInput(Stage& stage);

    void press(Point stagePoint);
    void move(Point stagePoint);
    void hover(Point stagePoint);
    void release(Point stagePoint, AfterRelease after = AfterRelease::Leaves);
    // The pointer left the stage (the mouse left the window): out to what it was over, when not pressed.
    void leave();
    bool isPressed() const { return m_pressed; }
    Point position() const { return m_position; }

    // The object a press at this point would go to.
    DisplayObjectPtr pick(Point stagePoint) const;

private:
    void send(const DisplayObjectPtr& target, int type);
    void changeOver(const DisplayObjectPtr& target);
    // Over and out as the target under the pointer changes, then move to it.
    void moveOver(Point stagePoint);

    Stage& m_stage;
    Point m_position;
    bool m_pressed = false;
    std::weak_ptr<DisplayObject> m_over;
    std::weak_ptr<DisplayObject> m_pressTarget;
};

} // namespace pf
