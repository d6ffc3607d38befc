/*
 * Runs a Runtime on a virtual clock, so tests step through time without waiting. tick() counts
 * frames and advance() counts milliseconds; both move the clock to the next wake and then take a
 * turn. Log and debug lines are collected meanwhile.
 */
#include "tests/support/TestRuntime.hpp"

namespace pf::test {
namespace {

// The caller gets ownership; out only borrows the clock.
std::unique_ptr<VirtualClock> makeClock(VirtualClock*& out)
{
    auto clock = std::make_unique<VirtualClock>();
    out = clock.get();
    return clock;
}

} // namespace

TestRuntime::TestRuntime(Runtime::Options options)
    : m_clock(nullptr)
    , m_runtime(std::make_unique<Runtime>(makeClock(m_clock), options))
    , m_capture(
          [this](Level level, std::string_view tag, std::string_view message) {
              m_log.push_back(std::string(toString(level)) + " " + std::string(tag) + ": " + std::string(message));
          },
          [this](std::string_view line) { m_debug.emplace_back(line); })
{
}

TestRuntime::~TestRuntime()
{
    // Ends the runtime while the log capture and its lists still exist.
    m_runtime.reset();
}

void TestRuntime::turn()
{
    m_runtime->turn();
}

void TestRuntime::tick(int frames)
{
    for (int i = 0; i < frames; ++i) {
        // One turn need not finish a frame, so turns repeat until the count rises.
        const std::uint64_t target = m_runtime->frameCount() + 1;
        while (m_runtime->frameCount() < target) {
            m_clock->advanceTo(m_runtime->nextWake());
            m_runtime->turn();
        }
    }
}

void TestRuntime::advance(std::int64_t ms)
{
    const TimePoint end = m_clock->now() + fromMilliseconds(ms);
    m_runtime->turn();
    while (m_clock->now() < end) {
        const TimePoint wake = m_runtime->nextWake();
        // Stops at each wake but not past end: from 0, advance(100) with wakes at 40 and 130 takes
        // turns at 0, 40 and 100.
        m_clock->advanceTo(wake < end ? wake : end);
        m_runtime->turn();
    }
}

bool TestRuntime::logContains(const std::string& part) const
{
    for (const auto& line : m_log) {
        if (line.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void TestRuntime::clearLog()
{
    m_log.clear();
    m_debug.clear();
}

} // namespace pf::test
