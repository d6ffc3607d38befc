/*
 * Forwards bounds and hit tests to a drawing that exists from construction on, so no method checks
 * for null.
 */
#include "platform/display/Shape.hpp"

#include "platform/display/Graphics.hpp"

namespace pf {

Shape::Shape()
    : m_graphics(std::make_unique<Graphics>())
{
}

Shape::~Shape() = default;

Graphics& Shape::graphics()
{
    // Each request counts as a change, even if the caller draws nothing.
    markChanged();
    return *m_graphics;
}

std::optional<Rectangle> Shape::contentBounds() const
{
    return m_graphics->bounds();
}

bool Shape::hitTestContent(Point local) const
{
    return m_graphics->hitTest(local);
}

} // namespace pf
