#pragma once

#include "platform/core/Duration.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace pf {

class Runtime;

// What the window and the headless runner share: the loop's stop, the app's exit path, the key defaults and the
// run limits. One front end drives one runtime; it lives as long as run() does.
class FrontEnd {
public:
    struct Limits {
        std::optional<std::int64_t> frames{};
        std::optional<Duration> time{};
    };

    // os is the simulated operating-system description (empty: the machine's own).
    FrontEnd(Runtime& runtime, std::string os, Limits limits);
    virtual ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    // Runs the loop until stop(), the exit path or a limit. Returns the process exit code.
    virtual int run() = 0;

    // The loop ends after the present turn.
    void stop() { m_stopped = true; }
    bool isStopped() const { return m_stopped; }

    // The app's exit: the window's close button and an unprevented back key on Android come here. The handler the
    // app sets decides (it ends with stop()); with none, the loop stops.
    void setExitHandler(std::function<void()> handler) { m_exitHandler = std::move(handler); }
    void exit();

    // Key presses, each a full dispatch followed by a release sweep. A back key whose default nobody prevented
    // leaves the app only when the simulated system is Android; it is logged either way.
    void keyDown(std::uint32_t keyCode);
    void keyUp(std::uint32_t keyCode);

    bool isAndroid() const;
    Runtime& runtime() const { return m_runtime; }

protected:
    // Starts counting the limits from the present frame and time.
    void startLimits();
    bool isLimitReached() const;
    // When the time limit runs out, if there is one.
    std::optional<TimePoint> limitTime() const;
    bool hasLimits() const { return m_limits.frames || m_limits.time; }
    // The moment the loop should next wake: the runtime's next frame or timer, or the time limit if sooner.
    TimePoint nextWake() const;

private:
    Runtime& m_runtime;
    std::string m_os;
    Limits m_limits;
    std::uint64_t m_startFrame = 0;
    TimePoint m_startTime{};
    bool m_stopped = false;
    std::function<void()> m_exitHandler;
};

} // namespace pf
