#pragma once

#include "platform/core/Duration.hpp"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace pf {

// Says the failures of the local stores in the log, at error level whatever the log level. The same failure is
// said again at most once every RepeatAfter.
class StoreFailureLog {
public:
    static constexpr Duration RepeatAfter = std::chrono::minutes(1);
    using Now = std::function<TimePoint()>;

    // Empty now: the steady clock.
    explicit StoreFailureLog(Now now = {});

    // failure tells one failure from another (store, operation and reason); message is the line to say.
    void report(const std::string& failure, std::string_view message);
    // The time on the clock this log spaces its lines by.
    TimePoint now() const { return m_now(); }

private:
    Now m_now;
    std::map<std::string, TimePoint> m_lastSaid;
};

} // namespace pf
