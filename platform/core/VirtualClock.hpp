#pragma once

#include "platform/core/Clock.hpp"

namespace pf {

// A clock that only moves when told to: tests and headless runs.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(std::int64_t epochStartMs = 1'700'000'000'000);
    TimePoint now() const override { return m_now; }
    std::int64_t epochMilliseconds() const override;
    void advance(Duration d);
    // Moves to t; never backwards.
    void advanceTo(TimePoint t);

private:
    TimePoint m_now{};
    std::int64_t m_epochStartMs;
};

} // namespace pf
