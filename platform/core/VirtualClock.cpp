/*
 * Holds a simulated time that moves forward on request, and derives epoch time by adding the
 * elapsed milliseconds to a fixed start.
 */
#include "platform/core/VirtualClock.hpp"

namespace pf {

VirtualClock::VirtualClock(std::int64_t epochStartMs)
    : m_epochStartMs(epochStartMs)
{
}

std::int64_t VirtualClock::epochMilliseconds() const
{
    return m_epochStartMs + toMilliseconds(m_now.time_since_epoch());
}

void VirtualClock::advance(Duration d)
{
    // Zero and negative steps are ignored, so time cannot run back.
    if (d > Duration::zero()) {
        m_now += d;
    }
}

void VirtualClock::advanceTo(TimePoint t)
{
    if (t > m_now) {
        m_now = t;
    }
}

} // namespace pf
