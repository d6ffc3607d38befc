#pragma once

#include "platform/core/Fwd.hpp"
#include "platform/display/Point.hpp"

#include <memory>

namespace pf {

// Touch-point input for one primary pointer: picks the topmost target and sends over, out, down, move, up and
// click. A press sends over (when the target changed) then down; a move while pressed sends move, plus out and
// over when the target under the finger changes; a release sends up, then click to the deepest common ancestor of
// the press and release targets (not when that is the stage), then out. Nothing hit: the stage is the target.
class PointerInput {
public:
    explicit PointerInput(Stage& stage);

    void press(Point stagePoint);
    void move(Point stagePoint);
    void release(Point stagePoint);
    bool isPressed() const { return m_pressed; }
    Point position() const { return m_position; }

    // The object a press at this point would go to.
    DisplayObjectPtr pick(Point stagePoint) const;

private:
    void send(const DisplayObjectPtr& target, int type);
    void changeOver(const DisplayObjectPtr& target);

    Stage& m_stage;
    Point m_position;
    bool m_pressed = false;
    std::weak_ptr<DisplayObject> m_over;
    std::weak_ptr<DisplayObject> m_pressTarget;
};

} // namespace pf
