/*
 * Measures from a steady-clock reading taken at construction, so now() never runs backwards;
 * epochMilliseconds uses the system clock, which can be adjusted.
 */
#include "platform/core/RealClock.hpp"

namespace pf {

RealClock::RealClock()
    : m_start(std::chrono::steady_clock::now())
{
}

TimePoint RealClock::now() const
{
    return TimePoint(std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - m_start));
}

std::int64_t RealClock::epochMilliseconds() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace pf
