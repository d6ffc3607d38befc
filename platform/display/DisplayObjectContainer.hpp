#pragma once

#include "platform/display/DisplayObject.hpp"

#include <string_view>
#include <vector>

namespace pf {

// A display object with children; index 0 is drawn first (at the bottom).
// Added-to-stage and removed-from-stage notices go to every node of a subtree that joins or leaves the stage,
// after the tree change is complete, to a snapshot taken in pre-order; a node whose state has changed back by its
// turn is skipped. Reordering within one parent sends nothing.
class DisplayObjectContainer : public DisplayObject {
public:
    DisplayObjectContainer() = default;
    ~DisplayObjectContainer() override;

    DisplayKind kind() const override { return DisplayKind::Container; }
    DisplayObjectContainer* asContainer() override { return this; }
    const DisplayObjectContainer* asContainer() const override { return this; }
    bool isInteractive() const override { return true; }

    // On top; a child of this container moves to the top.
    DisplayObjectPtr addChild(DisplayObjectPtr child);
    // Index 0 is below all; out-of-range indices are clamped with a trace.
    DisplayObjectPtr addChildAt(DisplayObjectPtr child, int index);
    DisplayObjectPtr removeChild(DisplayObject* child);
    DisplayObjectPtr removeChild(const DisplayObjectPtr& child) { return removeChild(child.get()); }
    DisplayObjectPtr removeChildAt(int index);
    void removeChildren();

    // Overridable: a container may report fewer children than it holds (0 hides them from traversals).
    virtual int numChildren() const { return static_cast<int>(m_children.size()); }
    DisplayObjectPtr getChildAt(int index) const;
    // -1 when not a child.
    int getChildIndex(const DisplayObject* child) const;
    // The child, or a descendant, or this container itself.
    bool contains(const DisplayObject* object) const;
    // The direct child of that name with the lowest index, or null.
    DisplayObjectPtr getChildByName(std::string_view name) const;
    template <typename T>
    std::shared_ptr<T> findChild(std::string_view name) const
    {
        return std::dynamic_pointer_cast<T>(getChildByName(name));
    }
    // As findChild, and one log line naming this container's path when the child is missing or of another class.
    template <typename T>
    std::shared_ptr<T> requireChild(std::string_view name) const
    {
        auto found = findChild<T>(name);
        if (!found) {
            reportMissingChild(name);
        }
        return found;
    }
    // Moves a child to index: the others shift.
    void setChildIndex(DisplayObject* child, int index);
    void swapChildren(DisplayObject* a, DisplayObject* b);
    void swapChildrenAt(int a, int b);
    const std::vector<DisplayObjectPtr>& children() const { return m_children; }
    // The stage areas that removed children covered when last measured, for the damage tracker (emptied).
    std::vector<Rectangle> takeVacated();

    // When false, no descendant is a pointer target; this container takes the hits inside it instead.
    bool mouseChildren() const { return m_mouseChildren; }
    void setMouseChildren(bool on) { m_mouseChildren = on; }

protected:
    void accumulateBounds(const Matrix& toTarget, Rectangle& acc, bool& any) const override;
    bool hitTestSubtree(Point stagePoint, const Matrix& toStage) const override;

private:
    void reportMissingChild(std::string_view name) const;
    void detach(DisplayObject& child, bool notify);
    void vacate(const std::optional<Rectangle>& area);

    std::vector<DisplayObjectPtr> m_children;
    std::vector<Rectangle> m_vacated;
    bool m_mouseChildren = true;
};

} // namespace pf
