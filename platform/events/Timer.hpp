#pragma once

#include "platform/core/Connection.hpp"
#include "platform/core/Duration.hpp"
#include "platform/events/EventDispatcher.hpp"

#include <memory>

namespace pf {

class Runtime;

// A timer on the runtime clock: Timer events every delay, TimerComplete after repeatCount of them (0: forever).
// Fires between frames, in real time at any frame rate. A stop() discards the time already waited; start() again
// waits the whole delay.
class Timer : public EventDispatcher {
public:
    static std::shared_ptr<Timer> create(Runtime& runtime, Duration delay, int repeatCount = 0);
    Timer(Runtime& runtime, Duration delay, int repeatCount);

    void start();
    void stop();
    // Stops and sets the count back to 0.
    void reset();
    bool running() const { return m_running; }
    int currentCount() const { return m_currentCount; }
    Duration delay() const { return m_delay; }
    void setDelay(Duration delay);
    int repeatCount() const { return m_repeatCount; }

private:
    void fire();

    Runtime& m_runtime;
    Duration m_delay;
    int m_repeatCount;
    int m_currentCount = 0;
    bool m_running = false;
    Connection m_scheduled;
};

} // namespace pf
