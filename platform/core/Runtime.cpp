/*
 * Drives one thread's frame loop. turn() runs pollers, due timers and completions, then a frame if
 * one is due, and finally frees the objects queued by releaseLater(). Frame times come from a base
 * time and a count of frames since it; setFrameRate() and scheduleNextFrame() move that base. The
 * live runtimes of a thread form a linked list, from which current() is restored when a Scope ends
 * or the current runtime is destroyed.
 */
#include "platform/core/Runtime.hpp"

#include "platform/core/Check.hpp"
#include "platform/core/Log.hpp"
#include "platform/display/Stage.hpp"

#include <cmath>
#include <exception>
#include <string>

namespace pf {
namespace {
thread_local Runtime* t_current = nullptr;
// The newest runtime of this thread that still lives; each links to the one made before it. Plain pointers, so that
// a runtime destroyed at exit, after this thread's own objects, still finds them.
thread_local Runtime* t_newest = nullptr;
} // namespace

bool Runtime::isLive(const Runtime* runtime)
{
    // Only addresses are compared, so the argument may point to a destroyed runtime. Null gives
    // false.
    for (const Runtime* live = t_newest; live; live = live->m_older) {
        if (live == runtime) {
            return true;
        }
    }
    return false;
}

Runtime::Runtime(std::unique_ptr<Clock> clock)
    : Runtime(std::move(clock), Options{})
{
}

Runtime::Runtime(std::unique_ptr<Clock> clock, Options options)
    : m_clock(std::move(clock))
    , m_frameRate(options.frameRate > 0 ? options.frameRate : 30.0)
    , m_random(options.seed)
{
    m_older = t_newest;
    if (m_older) {
        m_older->m_newer = this;
    }
    t_newest = this;
    t_current = this;
    // With zero frames since the base, the first frame is due at once.
    m_frameBase = now();
    m_stage = Stage::create(*this, options.stageWidth, options.stageHeight);
}

Runtime::~Runtime()
{
    flushReleases();
    // Newest first; a service made while others are destroyed goes in a later round.
    while (!m_services.empty()) {
        // Moved out so that a service() call from a destructor appends to the emptied member, not
        // to the list being popped. findService() no longer finds the services of this round.
        auto services = std::move(m_services);
        m_services.clear();
        while (!services.empty()) {
            services.pop_back();
        }
    }
    m_stage->removeChildren();
    flushReleases();
    // Unlinking comes after this, so isLive() still holds for this runtime while its services and
    // stage are torn down.
    m_stage.reset();
    (m_newer ? m_newer->m_older : t_newest) = m_older;
    if (m_older) {
        m_older->m_newer = m_newer;
    }
    if (t_current == this) {
        t_current = t_newest;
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
    // The previous runtime may have been destroyed inside the scope, so its pointer is looked up
    // before it is used again.
    t_current = isLive(m_previous) ? m_previous : t_newest;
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
    // Must be computed with the old rate. The frame already scheduled keeps its time and the new
    // period counts from there: with the next frame at 100,000 us, a change to 50 fps puts the one
    // after it at 120,000.
    m_frameBase = nextFrameTime();
    m_framesSinceBase = 0;
    m_frameRate = fps;
}

TimePoint Runtime::nextFrameTime() const
{
    // Multiplying from the base keeps rounding from adding up: at 30 fps the frames fall at
    // 33,333, 66,667 and 100,000 us.
    const double micros = static_cast<double>(m_framesSinceBase) * 1'000'000.0 / m_frameRate;
    return m_frameBase + Duration(std::llround(micros));
}

void Runtime::scheduleNextFrame()
{
    ++m_framesSinceBase;
    const TimePoint current = now();
    // At 30 fps from base 0, frame 2 is due at 66,667 us. If the clock already reads 70,000, the
    // base becomes 70,000 and the next frame is due at 103,333.
    if (nextFrameTime() <= current) {
        // Late by a frame or more: no catch-up, the next frame is one period from now.
        m_frameBase = current;
        m_framesSinceBase = 1;
    }
}

Connection Runtime::subscribe(FramePhase phase, std::function<void()> fn, const void* key)
{
    // The enum value is the array index, and runFrame() walks the array, so the enum's order is
    // the running order.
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
    // A zero period marks a one-shot. The false flag says there is no owner; without it the empty
    // weak pointer would count as expired and the call would be dropped.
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
    // Destructors may call releaseLater() again, so each batch is moved out first and the loop
    // goes on until nothing new was queued.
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
        // Only turn() moves the schedule; a direct runFrame() leaves the next due time alone.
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
            // Caught for each callback, so that one throwing a std::exception does not stop the
            // rest of its phase or the later phases.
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
    // Waiting completions are not counted here; hasPendingCompletions() reports them.
    TimePoint wake = nextFrameTime();
    if (auto timer = m_timers.nextDue(); timer && *timer < wake) {
        wake = *timer;
    }
    return wake;
}

} // namespace pf
