/*
 * Works out local coordinates on each read, so one event gives different values at different
 * nodes.
 */
#include "platform/events/PointerEvent.hpp"

#include "platform/display/DisplayObject.hpp"

namespace pf {
namespace {

Point localPoint(const PointerEvent& event)
{
    // Dispatching clears the current target at its end, hence the fallback.
    EventDispatcher* node = event.currentTarget() != nullptr ? event.currentTarget() : event.target();
    if (const auto* object = dynamic_cast<const DisplayObject*>(node)) {
        return object->globalToLocal({event.stageX(), event.stageY()});
    }
    // With no target, or one that is not a display object, stage coordinates are returned
    // unchanged.
    return {event.stageX(), event.stageY()};
}

} // namespace

double PointerEvent::localX() const
{
    return localPoint(*this).x;
}
double PointerEvent::localY() const
{
    return localPoint(*this).y;
}

} // namespace pf
