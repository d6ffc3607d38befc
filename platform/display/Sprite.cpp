/*
 * Creates the drawing when write access is first asked for; until then the sprite has no content
 * bounds and its content is not hit.
 */
#include "platform/display/Sprite.hpp"

#include "platform/display/Graphics.hpp"

namespace pf {

Sprite::Sprite() = default;
// Graphics is complete here, as unique_ptr needs to delete it.
Sprite::~Sprite() = default;

Graphics& Sprite::graphics()
{
    if (!m_graphics) {
        m_graphics = std::make_unique<Graphics>();
    }
    markChanged();
    return *m_graphics;
}

std::optional<Rectangle> Sprite::contentBounds() const
{
    return m_graphics ? m_graphics->bounds() : std::nullopt;
}

bool Sprite::hitTestContent(Point local) const
{
    return m_graphics && m_graphics->hitTest(local);
}

} // namespace pf
