#pragma once

#include "platform/core/Clock.hpp"
#include "platform/core/CompletionQueue.hpp"
#include "platform/core/Connection.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Service.hpp"
#include "platform/core/TimerQueue.hpp"
#include "platform/core/detail/SlotList.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace pf {

class Stage;

// The per-frame phases, in the order they run inside a frame.
enum class FramePhase { Timelines, Tick, Tweens };

// The frame loop: clock, stage, timers, completions, frame phases, deferred release, services.
//
// One turn of the loop, in this order (a recorder test pins it):
//   1. the front end advances the clock (real, or virtual to the next wake) and decides whether a frame is due;
//   2. the front end dispatches native input and lifecycle events, each fully, in arrival order, releasing after each;
//   3. pollers (HTTP, audio ends, decoders) post into the completion queue;
//   4. due timers and delayed calls;
//   5. the completion queue: items posted before this step began;
//   6. if a frame is due: timelines advance and run their frame scripts, then the frame tick, then the tweens;
//   7. the release list is flushed;
//   8. the front end renders if a frame ran, and presents.
// Steps 3 to 7 are turn().
class Runtime {
public:
    struct Options {
        double frameRate = 30.0;
        std::uint64_t seed = 1;
        int stageWidth = 960;
        int stageHeight = 640;
    };

    explicit Runtime(std::unique_ptr<Clock> clock);
    Runtime(std::unique_ptr<Clock> clock, Options options);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime of this thread: the one a live Scope selects, else the newest one that still lives (whatever order
    // the runtimes are destroyed in), else none.
    static Runtime* current();
    class Scope {
    public:
        explicit Scope(Runtime& runtime);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Runtime* m_previous;
    };

    Clock& clock() { return *m_clock; }
    TimePoint now() const { return m_clock->now(); }
    // Milliseconds since the runtime's clock started.
    std::int64_t timerMs() const;

    Stage& stage() { return *m_stage; }
    const std::shared_ptr<Stage>& stagePtr() const { return m_stage; }

    double frameRate() const { return m_frameRate; }
    void setFrameRate(double fps);
    std::uint64_t frameCount() const { return m_frameCount; }
    TimePoint nextFrameTime() const;
    bool isFrameDue() const { return now() >= nextFrameTime(); }

    // Per-frame callbacks. A key makes a second subscription with that key a no-op (it keeps its place).
    Connection subscribe(FramePhase phase, std::function<void()> fn, const void* key = nullptr);
    void unsubscribe(FramePhase phase, const void* key);
    bool isSubscribed(FramePhase phase, const void* key) const;
    Connection onEnterFrame(std::function<void()> fn, const void* key = nullptr)
    {
        return subscribe(FramePhase::Tick, std::move(fn), key);
    }

    // A call after delay, or every period. With an owner, the call is dropped once the owner is gone.
    Connection callLater(Duration delay, std::function<void()> fn);
    Connection callLater(Duration delay, std::function<void()> fn, std::weak_ptr<const void> owner);
    Connection callEvery(Duration period, std::function<void()> fn);
    TimerQueue& timers() { return m_timers; }

    // Hands work to a later turn of the loop; safe from any thread.
    void post(std::function<void()> fn) { m_completions.post(std::move(fn)); }
    void post(std::function<void()> fn, std::weak_ptr<const void> owner)
    {
        m_completions.post(std::move(fn), std::move(owner));
    }

    // Called at the start of every turn (I/O polling).
    Connection addPoller(std::function<void()> fn);

    // Keeps an object alive until the end of the current event or frame.
    void releaseLater(std::shared_ptr<const void> object);
    void flushReleases();

    double random() { return m_random.next(); }
    Random& randomSource() { return m_random; }

    // Steps 3 to 7 of a loop turn. Returns whether a frame ran.
    bool turn();
    // Runs one frame now, whatever the clock says (the frame phases only).
    void runFrame();
    // The earliest of the next frame and the next timer.
    TimePoint nextWake() const;
    // Work is waiting in the completion queue.
    bool hasPendingCompletions() const { return !m_completions.empty(); }

    // Services: one object per type, owned by the runtime.
    template <typename T>
    T* findService()
    {
        for (auto& [type, service] : m_services) {
            if (type == std::type_index(typeid(T))) {
                return static_cast<T*>(service.get());
            }
        }
        return nullptr;
    }
    template <typename T, typename... Args>
    T& service(Args&&... args)
    {
        if (T* found = findService<T>()) {
            return *found;
        }
        auto created = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *created;
        m_services.emplace_back(std::type_index(typeid(T)), std::move(created));
        return ref;
    }

private:
    void scheduleNextFrame();
    static bool isLive(const Runtime* runtime);

    std::unique_ptr<Clock> m_clock;
    // The neighbours in this thread's list of live runtimes.
    Runtime* m_older = nullptr;
    Runtime* m_newer = nullptr;
    std::shared_ptr<Stage> m_stage;
    double m_frameRate = 30.0;
    TimePoint m_frameBase{};
    std::int64_t m_framesSinceBase = 0;
    std::uint64_t m_frameCount = 0;
    detail::SlotList<std::function<void()>> m_phases[3];
    detail::SlotList<std::function<void()>> m_pollers;
    TimerQueue m_timers;
    CompletionQueue m_completions;
    std::vector<std::shared_ptr<const void>> m_releases;
    Random m_random;
    std::vector<std::pair<std::type_index, std::unique_ptr<Service>>> m_services;
};

} // namespace pf
