#pragma once

#include <chrono>
#include <cstdint>

namespace pf {

// Time inside the runtime: integer microseconds, so that the virtual clock steps exactly.
using Duration = std::chrono::microseconds;
// A point on the runtime clock, counted from the runtime's start.
using TimePoint = std::chrono::time_point<std::chrono::steady_clock, Duration>;

inline constexpr Duration fromMilliseconds(std::int64_t ms)
{
    return std::chrono::milliseconds(ms);
}

inline std::int64_t toMilliseconds(Duration d)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

} // namespace pf
