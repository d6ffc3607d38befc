/*
 * Counts calls from a repeating runtime callback and sends an event for each, plus a final one
 * when a repeat limit is reached. Changing the delay restarts a running timer but keeps its count.
 */
#include "platform/events/Timer.hpp"

#include "platform/core/Runtime.hpp"

namespace pf {

std::shared_ptr<Timer> Timer::create(Runtime& runtime, Duration delay, int repeatCount)
{
    return std::make_shared<Timer>(runtime, delay, repeatCount);
}

Timer::Timer(Runtime& runtime, Duration delay, int repeatCount)
    : m_runtime(runtime)
    , m_delay(delay > Duration::zero() ? delay : Duration(1))
    , m_repeatCount(repeatCount > 0 ? repeatCount : 0)
{
}

void Timer::start()
{
    if (m_running) {
        return;
    }
    m_running = true;
    std::weak_ptr<Object> weakSelf = weak_from_this();
    // The weak pointer keeps the schedule from extending the timer's life.
    m_scheduled = m_runtime.callEvery(m_delay, [this, weakSelf] {
        if (auto alive = weakSelf.lock()) {
            fire();
        }
    });
}

void Timer::stop()
{
    m_running = false;
    m_scheduled.disconnect();
}

void Timer::reset()
{
    stop();
    m_currentCount = 0;
}

void Timer::setDelay(Duration delay)
{
    m_delay = delay > Duration::zero() ? delay : Duration(1);
    if (m_running) {
        stop();
        start();
    }
}

void Timer::fire()
{
    auto keepAlive = shared_from_this();
    ++m_currentCount;
    const bool finished = m_repeatCount > 0 && m_currentCount >= m_repeatCount;
    // Stopped before dispatching, so a listener's start() is not undone. With a repeat count of 3,
    // the third call stops, sends Timer, then TimerComplete.
    if (finished) {
        stop();
    }
    Event tick(EventType::Timer);
    dispatchEvent(tick);
    if (finished) {
        Event complete(EventType::TimerComplete);
        dispatchEvent(complete);
    }
}

} // namespace pf
