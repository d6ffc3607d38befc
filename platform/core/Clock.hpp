#pragma once

#include "platform/core/Duration.hpp"

namespace pf {

// The runtime's monotonic clock. now() is the time since the clock was made.
class Clock {
public:
    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;
    // Wall-clock milliseconds since the Unix epoch.
    virtual std::int64_t epochMilliseconds() const = 0;
};

} // namespace pf
