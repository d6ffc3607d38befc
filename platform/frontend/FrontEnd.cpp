/*
 * Holds the parts of a run loop that do not depend on how the stage is shown. A key event goes to
 * the stage first, and the back key's default action follows after that, which may lead through
 * exit() to stop(). A derived run() has to call startLimits() before its loop, since
 * isLimitReached(), limitTime() and nextWake() measure from the frame and time stored there.
 */
#include "platform/frontend/FrontEnd.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/KeyEvent.hpp"

#include <algorithm>
#include <cctype>

namespace pf {

FrontEnd::FrontEnd(Runtime& runtime, std::string os, Limits limits)
    : m_runtime(runtime)
    , m_os(std::move(os))
    , m_limits(limits)
{
}

FrontEnd::~FrontEnd() = default;

void FrontEnd::exit()
{
    log(Level::Info, "frontend", "exit");
    if (m_exitHandler) {
        // Calls a copy, so that a handler may call setExitHandler() without destroying the
        // function that is running.
        auto handler = m_exitHandler;
        handler();
    } else {
        stop();
    }
    m_runtime.flushReleases();
}

void FrontEnd::keyDown(std::uint32_t keyCode)
{
    const bool allowed = m_runtime.stage().keyDown(keyCode);
    m_runtime.flushReleases();
    if (keyCode != Keys::Back || !allowed) {
        return;
    }
    if (isAndroid()) {
        log(Level::Info, "frontend", "back key not prevented: leaving the app");
        exit();
    } else {
        log(Level::Info, "frontend", "back key not prevented: no default action on this system");
    }
}

void FrontEnd::keyUp(std::uint32_t keyCode)
{
    m_runtime.stage().keyUp(keyCode);
    m_runtime.flushReleases();
}

bool FrontEnd::isAndroid() const
{
    std::string os = m_os;
    std::ranges::transform(os, os.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Matches the word anywhere and in any case, so "Linux; Android" counts.
    return os.find("android") != std::string::npos;
}

void FrontEnd::startLimits()
{
    m_startFrame = m_runtime.frameCount();
    m_startTime = m_runtime.now();
}

bool FrontEnd::isLimitReached() const
{
    // Counts from the start frame: a limit of 30 begun at frame 5 is reached at frame 35.
    if (m_limits.frames && static_cast<std::int64_t>(m_runtime.frameCount() - m_startFrame) >= *m_limits.frames) {
        return true;
    }
    return m_limits.time && m_runtime.now() - m_startTime >= *m_limits.time;
}

std::optional<TimePoint> FrontEnd::limitTime() const
{
    if (!m_limits.time) {
        return std::nullopt;
    }
    return m_startTime + *m_limits.time;
}

TimePoint FrontEnd::nextWake() const
{
    const TimePoint wake = m_runtime.nextWake();
    const auto limit = limitTime();
    return limit && *limit < wake ? *limit : wake;
}

} // namespace pf
