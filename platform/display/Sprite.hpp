#pragma once

#include "platform/display/DisplayObjectContainer.hpp"

#include <memory>

namespace pf {

// A container with its own vector drawing below its children.
class Sprite : public DisplayObjectContainer {
public:
    Sprite();
    ~Sprite() override;

    DisplayKind kind() const override { return DisplayKind::Sprite; }
    // The drawing, to change (made when first asked): counts as a change of this sprite.
    Graphics& graphics();
    const Graphics* vectorGraphics() const override { return m_graphics.get(); }
    std::optional<Rectangle> contentBounds() const override;
    bool hitTestContent(Point local) const override;

    // Stored only: a touch device shows no cursor.
    bool buttonMode() const { return m_buttonMode; }
    void setButtonMode(bool on) { m_buttonMode = on; }

private:
    std::unique_ptr<Graphics> m_graphics;
    bool m_buttonMode = false;
};

} // namespace pf
