#pragma once

#include "platform/display/DisplayObject.hpp"

#include <memory>

namespace pf {

// A leaf holding vector drawing; not a pointer target itself (its parent is).
class Shape : public DisplayObject {
public:
    Shape();
    ~Shape() override;

    DisplayKind kind() const override { return DisplayKind::Shape; }
    // The drawing, to change: counts as a change of this shape.
    Graphics& graphics();
    const Graphics* vectorGraphics() const override { return m_graphics.get(); }
    std::optional<Rectangle> contentBounds() const override;
    bool hitTestContent(Point local) const override;

private:
    std::unique_ptr<Graphics> m_graphics;
};

} // namespace pf
