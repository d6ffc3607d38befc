#pragma once

#include "platform/core/Clock.hpp"

#include <chrono>

namespace pf {

// The steady clock of the machine.
class RealClock final : public Clock {
public:
    RealClock();
    TimePoint now() const override;
    std::int64_t epochMilliseconds() const override;

private:
    std::chrono::steady_clock::time_point m_start;
};

} // namespace pf
