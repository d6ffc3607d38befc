/*
 * Drops a failure's line when the same failure text was said less than RepeatAfter ago on the
 * clock it was given.
 */
#include "platform/store/StoreFailureLog.hpp"

#include "platform/core/Log.hpp"

#include <utility>

namespace pf {

StoreFailureLog::StoreFailureLog(Now now)
    : m_now(now ? std::move(now)
                : Now([] { return std::chrono::time_point_cast<Duration>(std::chrono::steady_clock::now()); }))
{
}

void StoreFailureLog::report(const std::string& failure, std::string_view message)
{
    const TimePoint now = m_now();
    const auto said = m_lastSaid.find(failure);
    if (said != m_lastSaid.end() && now - said->second < RepeatAfter) {
        return;
    }
    // Only a line that is said moves the time, so a failure that keeps coming is said again.
    m_lastSaid[failure] = now;
    log(Level::Error, "store", message);
}

} // namespace pf
