#pragma once

#include "platform/core/Log.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/core/VirtualClock.hpp"
#include "platform/display/Stage.hpp"

#include <memory>
#include <string>
#include <vector>

namespace pf::test {

// A headless runtime on a virtual clock, with the log captured.
class TestRuntime {
public:
    explicit TestRuntime(Runtime::Options options = {});
    ~TestRuntime();

    Runtime& runtime() { return *m_runtime; }
    Stage& stage() { return m_runtime->stage(); }
    VirtualClock& clock() { return *m_clock; }

    // Moves the clock to the next frame and runs turns until that frame has run, n times.
    void tick(int frames = 1);
    // Advances the clock by ms in steps to each wake-up, running a turn at each.
    void advance(std::int64_t ms);
    // One loop turn at the present time.
    void turn();

    const std::vector<std::string>& logLines() const { return m_log; }
    const std::vector<std::string>& debugLines() const { return m_debug; }
    bool logContains(const std::string& part) const;
    void clearLog();

private:
    VirtualClock* m_clock;
    std::unique_ptr<Runtime> m_runtime;
    std::vector<std::string> m_log;
    std::vector<std::string> m_debug;
    LogCapture m_capture;
};

} // namespace pf::test
