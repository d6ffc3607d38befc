/*
 * Keeps the ordered child list of a container and the bookkeeping that each change to it needs.
 * Attaching and detaching keep the list, the parent link and the mask counts in step and mark what
 * must be redrawn. Stage events go out only once the tree has its new shape, since listeners may
 * change it again. Areas left by removed children collect in m_vacated until takeVacated() empties
 * it.
 */
#include "platform/display/DisplayObjectContainer.hpp"

#include "platform/core/Check.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/display/Stage.hpp"

#include <algorithm>
#include <string>
#include <utility>

namespace pf {
namespace {

void collectPreOrder(const DisplayObjectPtr& node, std::vector<DisplayObjectPtr>& out)
{
    out.push_back(node);
    if (auto* container = dynamic_cast<DisplayObjectContainer*>(node.get())) {
        for (const auto& child : container->children()) {
            collectPreOrder(child, out);
        }
    }
}

// checkState false: every node hears it (the removal half of a move between two parents on the stage).
void notifyStageChange(const DisplayObjectPtr& root, bool added, bool checkState = true)
{
    // The list is complete before any listener runs and holds its nodes alive, because a listener
    // may add or remove nodes during the loop.
    std::vector<DisplayObjectPtr> nodes;
    collectPreOrder(root, nodes);
    const EventType type = added ? EventType::AddedToStage : EventType::RemovedFromStage;
    for (const auto& node : nodes) {
        // Read anew at each node's turn: one that an earlier listener took off the stage gets no
        // AddedToStage.
        const bool onStage = node->stage() != nullptr;
        if (checkState && onStage != added) {
            continue;
        }
        Event event(type);
        node->dispatchEvent(event);
    }
}

int clampIndex(int index, int size, const char* operation)
{
    if (index < 0 || index > size) {
        log(Level::Warning, "display",
            std::string(operation) + ": index " + std::to_string(index) + " out of 0.." + std::to_string(size));
        return std::clamp(index, 0, size);
    }
    return index;
}

} // namespace

DisplayObjectContainer::~DisplayObjectContainer()
{
    // All parent links go first. The marking below climbs from masked objects through m_parent,
    // and a masked sibling would otherwise lead it into this container during its destruction.
    for (auto& child : m_children) {
        child->m_parent = nullptr;
    }
    for (auto& child : m_children) {
        child->markMaskUsersWithin();
    }
}

DisplayObjectPtr DisplayObjectContainer::addChild(DisplayObjectPtr child)
{
    // A child already here gives up its slot first, so its top index is one lower: with three
    // children, re-adding one aims at 2, a new one at 3.
    const int top = static_cast<int>(m_children.size()) - (child && child->m_parent == this ? 1 : 0);
    return addChildAt(std::move(child), top);
}

DisplayObjectPtr DisplayObjectContainer::addChildAt(DisplayObjectPtr child, int index)
{
    if (!check(child != nullptr, "addChild of null")) {
        return nullptr;
    }
    if (!check(child.get() != this, "addChild of a container to itself")) {
        return child;
    }
    if (auto* asContainer = dynamic_cast<DisplayObjectContainer*>(child.get());
        !check(asContainer == nullptr || !asContainer->contains(this), "addChild of an ancestor")) {
        return child;
    }
    if (child->m_parent == this) {
        setChildIndex(child.get(), std::min(index, static_cast<int>(m_children.size()) - 1));
        return child;
    }
    // Must be read before detach() cuts the parent link. The removal event is held back there and
    // sent below, once the child has its new place.
    const bool wasOnStage = child->stage() != nullptr;
    if (DisplayObjectContainer* previous = child->m_parent) {
        previous->detach(*child, false);
    }
    index = clampIndex(index, static_cast<int>(m_children.size()), "addChildAt");
    m_children.insert(m_children.begin() + index, child);
    child->m_parent = this;
    // The child brings the masks of its whole subtree, which detach() took off the old ancestors'
    // counts.
    countMasksWithin(child->m_masksWithin);
    // The child may carry marks of this generation from before: the chain above it is marked apart.
    child->markChanged();
    markSubtreeChanged();
    const bool isOnStage = stage() != nullptr;
    // On a move within the stage the child is already on it again, so the state check would drop
    // its removal events and is switched off. A child that landed off the stage keeps the check.
    if (wasOnStage) {
        notifyStageChange(child, false, !isOnStage);
    }
    // A removal listener may have moved the child elsewhere, so its place is checked again.
    if (isOnStage && child->m_parent == this) {
        notifyStageChange(child, true);
    }
    return child;
}

void DisplayObjectContainer::detach(DisplayObject& child, bool notify)
{
    auto it = std::find_if(m_children.begin(), m_children.end(),
                           [&](const DisplayObjectPtr& c) { return c.get() == &child; });
    if (it == m_children.end()) {
        return;
    }
    // The list may hold the last reference, and child refers to the same object, so this keeps it
    // alive past the erase.
    DisplayObjectPtr kept = *it;
    const bool wasOnStage = stage() != nullptr;
    m_children.erase(it);
    countMasksWithin(-kept->m_masksWithin);
    kept->m_parent = nullptr;
    // Masks taken off the display list draw through their own transforms from now on.
    kept->markMaskUsersWithin();
    // The child can no longer be reached from here to give its old area, so the container
    // remembers it for the redraw.
    vacate(kept->drawnArea());
    if (Runtime* runtime = Runtime::current()) {
        runtime->releaseLater(kept);
    }
    // With the parent link cleared, the nodes find no stage and pass the state check. The event
    // path now ends at the removed child, so its former ancestors do not hear the event.
    if (notify && wasOnStage) {
        notifyStageChange(kept, false);
    }
}

DisplayObjectPtr DisplayObjectContainer::removeChild(DisplayObject* child)
{
    if (child == nullptr || child->m_parent != this) {
        log(Level::Warning, "display", "removeChild: not a child of " + path());
        return nullptr;
    }
    DisplayObjectPtr kept = child->self();
    detach(*child, true);
    return kept;
}

DisplayObjectPtr DisplayObjectContainer::removeChildAt(int index)
{
    if (index < 0 || index >= static_cast<int>(m_children.size())) {
        log(Level::Warning, "display", "removeChildAt: index " + std::to_string(index) + " out of range");
        return nullptr;
    }
    return removeChild(m_children[static_cast<std::size_t>(index)].get());
}

void DisplayObjectContainer::removeChildren()
{
    // Emptiness is tested anew each round, as removal listeners may change the list. Taking the
    // last child avoids shifting the others.
    while (!m_children.empty()) {
        removeChild(m_children.back().get());
    }
}

DisplayObjectPtr DisplayObjectContainer::getChildAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_children.size())) {
        return nullptr;
    }
    return m_children[static_cast<std::size_t>(index)];
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const
{
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i].get() == child) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool DisplayObjectContainer::contains(const DisplayObject* object) const
{
    for (const DisplayObject* node = object; node != nullptr; node = node->parent()) {
        if (node == this) {
            return true;
        }
    }
    return false;
}

DisplayObjectPtr DisplayObjectContainer::getChildByName(std::string_view name) const
{
    for (const auto& child : m_children) {
        if (child->name() == name) {
            return child;
        }
    }
    return nullptr;
}

void DisplayObjectContainer::reportMissingChild(std::string_view name) const
{
    log(Level::Error, "display", "missing child \"" + std::string(name) + "\" in " + path());
}

void DisplayObjectContainer::setChildIndex(DisplayObject* child, int index)
{
    const int from = getChildIndex(child);
    if (from < 0) {
        log(Level::Warning, "display", "setChildIndex: not a child of " + path());
        return;
    }
    const int last = static_cast<int>(m_children.size()) - 1;
    // The index is the place after the move: in A, B, C, sending A to 2 erases it first and then
    // inserts it behind C.
    const int to = clampIndex(index, last, "setChildIndex");
    DisplayObjectPtr kept = m_children[static_cast<std::size_t>(from)];
    if (from != to) {
        kept->markChanged();
    }
    m_children.erase(m_children.begin() + from);
    m_children.insert(m_children.begin() + to, std::move(kept));
}

void DisplayObjectContainer::swapChildren(DisplayObject* a, DisplayObject* b)
{
    // A null or foreign child gives -1, which swapChildrenAt() rejects with a warning.
    swapChildrenAt(getChildIndex(a), getChildIndex(b));
}

void DisplayObjectContainer::swapChildrenAt(int a, int b)
{
    const int size = static_cast<int>(m_children.size());
    if (a < 0 || b < 0 || a >= size || b >= size) {
        log(Level::Warning, "display", "swapChildren: bad index in " + path());
        return;
    }
    if (a != b) {
        m_children[static_cast<std::size_t>(a)]->markChanged();
        m_children[static_cast<std::size_t>(b)]->markChanged();
    }
    std::swap(m_children[static_cast<std::size_t>(a)], m_children[static_cast<std::size_t>(b)]);
}

void DisplayObjectContainer::vacate(const std::optional<Rectangle>& area)
{
    // Beyond this many, the areas merge into one, so a container kept off the stage does not grow without end.
    constexpr std::size_t MaxVacated = 64;
    markSubtreeChanged();
    if (!area) {
        return;
    }
    if (m_vacated.size() < MaxVacated) {
        m_vacated.push_back(*area);
        return;
    }
    // With 64 areas stored, the next one is united with them all and the list shrinks to a single
    // entry.
    Rectangle merged = *area;
    for (const Rectangle& r : m_vacated) {
        merged = merged.united(r);
    }
    m_vacated.assign(1, merged);
}

std::vector<Rectangle> DisplayObjectContainer::takeVacated()
{
    return std::exchange(m_vacated, {});
}

void DisplayObjectContainer::accumulateBounds(const Matrix& toTarget, Rectangle& acc, bool& any) const
{
    DisplayObject::accumulateBounds(toTarget, acc, any);
    const int count = numChildren();
    for (int i = 0; i < count && i < static_cast<int>(m_children.size()); ++i) {
        const auto& child = m_children[static_cast<std::size_t>(i)];
        if (child->isMask()) {
            continue;
        }
        // The child's own matrix applies first, then the way from this container to the target.
        // Handing the product down spares each child a climb to the root.
        child->accumulateBounds(child->matrix().concat(toTarget), acc, any);
    }
}

bool DisplayObjectContainer::hitTestSubtree(Point stagePoint, const Matrix& toStage) const
{
    // The answer is only yes or no, so testing the children from the bottom up does not affect it.
    if (DisplayObject::hitTestSubtree(stagePoint, toStage)) {
        return true;
    }
    const int count = numChildren();
    for (int i = 0; i < count && i < static_cast<int>(m_children.size()); ++i) {
        const auto& child = m_children[static_cast<std::size_t>(i)];
        if (!child->isMask() && child->hitTestSubtree(stagePoint, child->matrix().concat(toStage))) {
            return true;
        }
    }
    return false;
}

} // namespace pf
