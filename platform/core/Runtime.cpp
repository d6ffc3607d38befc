#include "platform/core/Runtime.hpp"

#include "platform/core/Check.hpp"
#include "platform/core/Log.hpp"
#include "platform/display/Stage.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

namespace pf {
namespace {
thread_local Runtime* t_current = nullptr;
// The runtimes of this thread that still live, oldest first.
thread_local std::vector<Runtime*> t_live;

bool isLive(const Runtime* runtime)
{
    return std::find(t_live.begin(), t_live.end(), runtime) != t_live.end();
}

Runtime* newestLive()
{
    return t_live.empty() ? nullptr : t_live.back();
}
} // namespace

Runtime::Runtime(std::unique_ptr<Clock> clock)
    : Runtime(std::move(clock), Options{})
{
}

Runtime::Runtime(std::unique_ptr<Clock> clock, Options options)
    : m_clock(std::move(clock))
    , m_frameRate(options.frameRate > 0 ? options.frameRate : 30.0)
    , m_random(options.seed)
{
    t_live.push_back(this);
    t_current = this;
    m_frameBase = now();
    m_stage = Stage::create(*this, options.stageWidth, options.stageHeight);
}

Runtime::~Runtime()
{
    flushReleases();
    // Newest first; a service made while others are destroyed goes in a later round.
    while (!m_services.empty()) {
        auto services = std::move(m_services);
        m_services.clear();
        while (!services.empty()) {
            services.pop_back();
        }
    }
    m_stage->removeChildren();
    flushReleases();
    m_stage.reset();
    std::erase(t_live, this);
    if (t_current == this) {
        t_current = newestLive();
    }
}

Runtime* Runtime::current()
{
    return t_current;
}

Runtime::Scope::Scope(Runtime& runtime)
    : m_previous(t_current)
{
    t_current = &runtime;
}

Runtime::Scope::~Scope()
{
    t_current = isLive(m_previous) ? m_previous : newestLive();
}

std::int64_t Runtime::timerMs() const
{
    return toMilliseconds(now().time_since_epoch());
}

void Runtime::setFrameRate(double fps)
{
    if (!check(std::isfinite(fps) && fps > 0, "frame rate must be positive")) {
        return;
    }
    if (fps == m_frameRate) {
        return;
    }
    m_frameBase = nextFrameTime();
    m_framesSinceBase = 0;
    m_frameRate = fps;
}

TimePoint Runtime::nextFrameTime() const
{
    const double micros = static_cast<double>(m_framesSinceBase) * 1'000'000.0 / m_frameRate;
    return m_frameBase + Duration(std::llround(micros));
}

void Runtime::scheduleNextFrame()
{
    ++m_framesSinceBase;
    const TimePoint current = now();
    if (nextFrameTime() <= current) {
        // Late by a frame or more: no catch-up, the next frame is one period from now.
        m_frameBase = current;
        m_framesSinceBase = 1;
    }
}

Connection Runtime::subscribe(FramePhase phase, std::function<void()> fn, const void* key)
{
    return m_phases[static_cast<int>(phase)].add(std::move(fn), key);
}

void Runtime::unsubscribe(FramePhase phase, const void* key)
{
    m_phases[static_cast<int>(phase)].removeKey(key);
}

bool Runtime::isSubscribed(FramePhase phase, const void* key) const
{
    return m_phases[static_cast<int>(phase)].hasKey(key);
}

Connection Runtime::callLater(Duration delay, std::function<void()> fn)
{
    return m_timers.schedule(now() + delay, Duration::zero(), std::move(fn), {}, false);
}

Connection Runtime::callLater(Duration delay, std::function<void()> fn, std::weak_ptr<const void> owner)
{
    return m_timers.schedule(now() + delay, Duration::zero(), std::move(fn), std::move(owner), true);
}

Connection Runtime::callEvery(Duration period, std::function<void()> fn)
{
    if (!check(period > Duration::zero(), "repeating call needs a positive period")) {
        return {};
    }
    return m_timers.schedule(now() + period, period, std::move(fn), {}, false);
}

Connection Runtime::addPoller(std::function<void()> fn)
{
    return m_pollers.add(std::move(fn));
}

void Runtime::releaseLater(std::shared_ptr<const void> object)
{
    if (object) {
        m_releases.push_back(std::move(object));
    }
}

void Runtime::flushReleases()
{
    while (!m_releases.empty()) {
        auto releasing = std::move(m_releases);
        m_releases.clear();
        releasing.clear();
    }
}

bool Runtime::turn()
{
    Scope scope(*this);
    m_pollers.call();
    m_timers.runDue(now());
    m_completions.drain();
    const bool frameDue = isFrameDue();
    if (frameDue) {
        runFrame();
        scheduleNextFrame();
    }
    flushReleases();
    return frameDue;
}

void Runtime::runFrame()
{
    Scope scope(*this);
    for (auto& phase : m_phases) {
        phase.each([](std::function<void()>& fn) {
            try {
                fn();
            } catch (const std::exception& error) {
                log(Level::Error, "runtime", std::string("frame callback threw: ") + error.what());
            }
            return true;
        });
    }
    ++m_frameCount;
}

TimePoint Runtime::nextWake() const
{
    TimePoint wake = nextFrameTime();
    if (auto timer = m_timers.nextDue(); timer && *timer < wake) {
        wake = *timer;
    }
    return wake;
}

} // namespace pf
