/*
 * Finds the object under the pointer by walking the display tree from the top down and turns raw
 * pointer calls into events on it. Each entry point stores the position first, since the events
 * carry it, and those that pick a target report the change of target before their own event. The
 * hovered and pressed objects are held weakly, so the pointer does not keep removed objects alive.
 */
#include "platform/display/PointerInput.hpp"

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/PointerEvent.hpp"

#include <algorithm>

namespace pf {
namespace {

struct PickResult {
    // The deepest object that takes the pointer.
    DisplayObjectPtr target;
    // Something that takes no pointer itself (a shape, a bitmap) was hit: its container decides.
    bool contentHit = false;
};

// takesPointer: the container is a target itself; otherwise its shapes are see-through and the search goes on below.
PickResult pickIn(const DisplayObjectContainer& container, Point stagePoint, const Matrix& toStage, bool takesPointer);

// Whether the object's own content (not its children) is under the point.
bool hitsContent(const DisplayObject& object, Point stagePoint, const Matrix& toStage)
{
    return toStage.isInvertible() && object.hitTestContent(toStage.inverted().transformPoint(stagePoint));
}

PickResult pickChild(const DisplayObjectPtr& child, Point stagePoint, const Matrix& parentToStage)
{
    // A mask shapes other content and is skipped with its whole subtree, as is anything invisible.
    if (!child->visible() || child->isMask()) {
        return {};
    }
    const Matrix toStage = child->matrix().concat(parentToStage);
    if (auto* container = dynamic_cast<DisplayObjectContainer*>(child.get())) {
        PickResult inner = pickIn(*container, stagePoint, toStage, child->mouseEnabled());
        // With mouseChildren off, the inner target still proves a hit, which the code below
        // credits to the container itself.
        if (inner.target && container->mouseChildren()) {
            return inner;
        }
        const bool hit = inner.target || inner.contentHit || hitsContent(*child, stagePoint, toStage);
        // A disabled container returns an empty result, so the search goes on to siblings below
        // it. Its enabled descendants were already returned above.
        return hit && child->mouseEnabled() ? PickResult{child} : PickResult{};
    }
    if (!hitsContent(*child, stagePoint, toStage)) {
        return {};
    }
    // An interactive object with the mouse disabled lets the pointer through, whereas the plain
    // content below reports a hit for its container to take.
    if (child->isInteractive()) {
        return child->mouseEnabled() ? PickResult{child} : PickResult{};
    }
    return {nullptr, true};
}

PickResult pickIn(const DisplayObjectContainer& container, Point stagePoint, const Matrix& toStage, bool takesPointer)
{
    // numChildren() can be overridden, so the smaller count keeps the index inside the vector and
    // respects a container that hides children.
    const int count = std::min(container.numChildren(), static_cast<int>(container.children().size()));
    for (int i = count - 1; i >= 0; --i) {
        PickResult result = pickChild(container.children()[static_cast<std::size_t>(i)], stagePoint, toStage);
        // A plain shape ends the search if the container takes the pointer, so it covers the
        // siblings below it.
        if (result.target || (result.contentHit && takesPointer)) {
            return result;
        }
    }
    return {};
}

// The search starts at the objects themselves, so equal arguments give that object, and a parent
// and its child give the parent.
DisplayObjectPtr commonAncestor(const DisplayObjectPtr& a, const DisplayObjectPtr& b)
{
    if (!a || !b) {
        return nullptr;
    }
    for (DisplayObject* node = a.get(); node != nullptr; node = node->parent()) {
        for (DisplayObject* other = b.get(); other != nullptr; other = other->parent()) {
            if (node == other) {
                return node->self();
            }
        }
    }
    return nullptr;
}

} // namespace

PointerInput::PointerInput(Stage& stage)
    : m_stage(stage)
{
}

DisplayObjectPtr PointerInput::pick(Point stagePoint) const
{
    // When only plain content or nothing is hit, the result has no target and the stage stands in.
    PickResult result = pickIn(m_stage, stagePoint, Matrix::identity(), true);
    return result.target ? result.target : m_stage.self();
}

void PointerInput::send(const DisplayObjectPtr& target, int type)
{
    if (!target) {
        return;
    }
    PointerEvent event(static_cast<EventType>(type), m_position.x, m_position.y);
    target->dispatchEvent(event);
}

void PointerInput::changeOver(const DisplayObjectPtr& target)
{
    DisplayObjectPtr previous = m_over.lock();
    if (previous == target) {
        return;
    }
    // Stored before the events go out, so a handler that calls back in sees the new target. An
    // object that has left the stage gets no out event.
    m_over = target;
    if (previous && previous->stage() != nullptr) {
        send(previous, static_cast<int>(EventType::PointerOut));
    }
    send(target, static_cast<int>(EventType::PointerOver));
}

void PointerInput::press(Point stagePoint)
{
    m_position = stagePoint;
    m_pressed = true;
    DisplayObjectPtr target = pick(stagePoint);
    changeOver(target);
    // The press target is remembered until the release, where it decides which object gets the
    // click.
    m_pressTarget = target;
    send(target, static_cast<int>(EventType::PointerDown));
}

void PointerInput::move(Point stagePoint)
{
    m_position = stagePoint;
    if (m_pressed) {
        moveOver(stagePoint);
    }
}

void PointerInput::hover(Point stagePoint)
{
    m_position = stagePoint;
    moveOver(stagePoint);
}

void PointerInput::moveOver(Point stagePoint)
{
    DisplayObjectPtr target = pick(stagePoint);
    changeOver(target);
    send(target, static_cast<int>(EventType::PointerMove));
}

void PointerInput::leave()
{
    // During a press the target is kept, because the release that follows still needs to report to
    // it.
    if (m_pressed) {
        return;
    }
    if (DisplayObjectPtr over = m_over.lock()) {
        m_over.reset();
        if (over->stage() != nullptr) {
            send(over, static_cast<int>(EventType::PointerOut));
        }
    }
}

void PointerInput::release(Point stagePoint, AfterRelease after)
{
    m_position = stagePoint;
    if (!m_pressed) {
        return;
    }
    // Cleared before the events, so handlers already see the pointer as up.
    m_pressed = false;
    DisplayObjectPtr target = pick(stagePoint);
    changeOver(target);
    send(target, static_cast<int>(EventType::PointerUp));
    // Worked out after the up event, so it follows the tree as the handlers left it. A press on
    // one child of a button and a release on another clicks the button. If the press target no
    // longer exists, there is no click.
    DisplayObjectPtr clicked = commonAncestor(m_pressTarget.lock(), target);
    m_pressTarget.reset();
    if (clicked && clicked->kind() != DisplayKind::Stage && clicked->stage() != nullptr) {
        send(clicked, static_cast<int>(EventType::Click));
    }
    if (after == AfterRelease::StaysOver) {
        return;
    }
    // Read again from m_over, because handlers may have changed it since the pick.
    if (DisplayObjectPtr over = m_over.lock()) {
        m_over.reset();
        send(over, static_cast<int>(EventType::PointerOut));
    }
}

} // namespace pf
