/*
 * Plays a script of input against the runtime with no window, moving a virtual clock itself. Each
 * pass of run() executes commands until one starts a wait, gives the runtime a turn, and then
 * either goes round again at the same time or moves the clock to the next moment of interest.
 * Images are drawn on demand, for a shot or for the redraw check, into a surface that both share.
 */
#include "platform/frontend/headless/HeadlessFrontEnd.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/core/VirtualClock.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/KeyEvent.hpp"
#include "platform/frontend/Letterbox.hpp"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace pf {
namespace {

// The loop has to move the time itself, so a runtime on another kind of clock is refused when the
// front end is constructed, before anything runs.
VirtualClock& virtualClockOf(Runtime& runtime)
{
    auto* clock = dynamic_cast<VirtualClock*>(&runtime.clock());
    if (!clock) {
        throw std::invalid_argument("the headless front end needs a runtime on a virtual clock");
    }
    return *clock;
}

// Turns in a row at one time (completions posting completions) before the clock moves on regardless.
constexpr int MaxTurnsWithoutTime = 100;

struct PixelPosition {
    int x = 0;
    int y = 0;
};

// The first pixel, row by row, where two surfaces of one size differ; a size mismatch differs at (0, 0).
std::optional<PixelPosition> firstDifference(const StageSurface& a, const StageSurface& b)
{
    // Missing pixels count as a difference too, so a surface that could not be made fails the
    // comparison.
    if (a.width() != b.width() || a.height() != b.height() || !a.pixels() || !b.pixels()) {
        return PixelPosition{};
    }
    for (int y = 0; y < a.height(); ++y) {
        // Rows are found by stride, which may be larger than the width in bytes; the padding after
        // the last pixel is never compared. The size_t keeps the product out of int.
        const auto* rowA = reinterpret_cast<const std::uint32_t*>(a.pixels() + std::size_t(y) * a.stride());
        const auto* rowB = reinterpret_cast<const std::uint32_t*>(b.pixels() + std::size_t(y) * b.stride());
        for (int x = 0; x < a.width(); ++x) {
            if (rowA[x] != rowB[x]) {
                return PixelPosition{x, y};
            }
        }
    }
    return std::nullopt;
}

} // namespace

HeadlessFrontEnd::HeadlessFrontEnd(Runtime& runtime, Options options)
    : FrontEnd(runtime, options.os, options.limits)
    , m_clock(virtualClockOf(runtime))
    , m_options(std::move(options))
{
    m_surface.setAlwaysFull(m_options.fullRedraw);
}

// Returns 0 when the script, a limit or a stop ends the run, and 1 when the redraw check fails.
int HeadlessFrontEnd::run()
{
    Runtime::Scope scope(runtime());
    startLimits();
    const auto& commands = m_options.script.commands();
    std::size_t next = 0;
    int turnsWithoutTime = 0;
    while (!isStopped() && !isLimitReached()) {
        // isStopped() is asked again after each command, since a quit or a back key may have
        // stopped the loop; the commands after it are then not played.
        while (!isStopped() && next < commands.size() && !isWaiting()) {
            execute(commands[next++]);
        }
        if (isStopped()) {
            break;
        }
        if (runtime().turn() && m_options.checkRedraw && !checkRedraw()) {
            return 1;
        }
        // Checked before the clock moves, so a run that reaches its frame limit ends at the time
        // of its last frame.
        if (isLimitReached()) {
            break;
        }
        const bool waiting = isWaiting();
        // Without limits the run ends once the script is used up and its last wait is over. With
        // limits it goes on until one is reached, even with no commands left.
        if (!hasLimits() && next >= commands.size() && !waiting) {
            break;
        }
        // A wait that just ended and pending completions go on at the present time.
        const bool moreToDo = next < commands.size() && !waiting;
        // The count rises only when there is a reason to stay at this time. Passes 1 to 99 go
        // round again; the 100th falls through and moves the clock, so completions that keep
        // posting others cannot hold the time still.
        if ((moreToDo || runtime().hasPendingCompletions()) && ++turnsWithoutTime < MaxTurnsWithoutTime) {
            continue;
        }
        turnsWithoutTime = 0;
        TimePoint wake = nextWake();
        // A timed wait may end before the next frame or timer. A frame wait needs no wake of its
        // own, as nextWake() already covers the next frame.
        if (m_waitUntil && *m_waitUntil < wake) {
            wake = *m_waitUntil;
        }
        m_clock.advanceTo(wake);
    }
    return 0;
}

// Also clears a wait that is over, so asking changes state. A wait for 3 frames begun at frame 10
// stores 13 and holds through frames 10 to 12.
bool HeadlessFrontEnd::isWaiting()
{
    if (m_waitUntil && runtime().now() < *m_waitUntil) {
        return true;
    }
    m_waitUntil.reset();
    if (m_waitFrame && runtime().frameCount() < *m_waitFrame) {
        return true;
    }
    m_waitFrame.reset();
    return false;
}

Point HeadlessFrontEnd::stagePoint(const HeadlessScript::Command& command)
{
    const Point point{command.x, command.y};
    if (!command.design || !m_options.designSize) {
        return point;
    }
    Stage& stage = runtime().stage();
    // Worked out afresh for each command, so it follows the stage's present size. With a 960x640
    // design on a 1920x1080 stage, (480, 320) becomes (150 + 810, 0 + 540) = (960, 540).
    const Letterbox fit(m_options.designSize->width, m_options.designSize->height, stage.stageWidth(),
                        stage.stageHeight());
    return fit.toTarget(point);
}

void HeadlessFrontEnd::execute(const HeadlessScript::Command& command)
{
    using Kind = HeadlessScript::Kind;
    Runtime& rt = runtime();
    PointerInput& pointer = rt.stage().pointer();
    switch (command.kind) {
    case Kind::Press:
        pointer.press(stagePoint(command));
        break;
    case Kind::Move:
        pointer.move(stagePoint(command));
        break;
    case Kind::Hover:
        pointer.hover(stagePoint(command));
        break;
    case Kind::Release:
        pointer.release(stagePoint(command));
        break;
    case Kind::Tap: {
        const Point point = stagePoint(command);
        pointer.press(point);
        // Sweeps between press and release, as two separate commands would; the release has its
        // sweep at the end of the method.
        rt.flushReleases();
        pointer.release(point);
        break;
    }
    case Kind::Back:
    case Kind::Menu: {
        const std::uint32_t key = command.kind == Kind::Back ? Keys::Back : Keys::Menu;
        // The key goes up even when the back key has just led to exit(), so each press has its
        // release.
        keyDown(key);
        keyUp(key);
        break;
    }
    case Kind::Tilt:
        if (m_tilt) {
            m_tilt(command.x, command.y, command.z);
        } else {
            log(Level::Warning, "frontend",
                "line " + std::to_string(command.line) + ": tilt dropped, nothing takes the accelerometer's values");
        }
        break;
    case Kind::Deactivate:
        rt.stage().deactivate();
        break;
    case Kind::Activate:
        rt.stage().activate();
        break;
    case Kind::WaitMs:
        // Only notes the end of the wait. The loop in run() sees it through isWaiting() and holds
        // back the next command.
        m_waitUntil = rt.now() + fromMilliseconds(command.amount);
        break;
    case Kind::WaitFrames:
        m_waitFrame = rt.frameCount() + static_cast<std::uint64_t>(command.amount);
        break;
    case Kind::Shot:
        shot(command.name);
        break;
    case Kind::Quit:
        // With an exit handler set, the handler decides whether the loop stops; if it does not
        // call stop(), the script goes on.
        exit();
        break;
    }
    rt.flushReleases();
}

bool HeadlessFrontEnd::checkRedraw()
{
    Stage& stage = runtime().stage();
    // The kept surface gets the changes alone, the reference everything. A pixel that changed
    // without being reported as damage is stale in the first and shows up as the difference.
    m_surface.render(stage);
    m_reference.renderFull(stage);
    const auto difference = firstDifference(m_surface, m_reference);
    if (!difference) {
        return true;
    }
    log(Level::Error, "frontend",
        "frame " + std::to_string(runtime().frameCount()) + ": the partial redraw differs from a full one at (" +
            std::to_string(difference->x) + ", " + std::to_string(difference->y) + ")");
    // The two images are an extra for finding the cause: the check fails whether or not they can
    // be written.
    if (!m_options.shotsFolder.empty() && makeShotsFolder()) {
        m_surface.writePng(m_options.shotsFolder / "redraw-partial.png");
        m_reference.writePng(m_options.shotsFolder / "redraw-full.png");
    }
    return false;
}

bool HeadlessFrontEnd::makeShotsFolder()
{
    std::error_code error;
    // A folder that already exists is no error, so this can run before every shot. The error_code
    // form reports a failure without throwing.
    std::filesystem::create_directories(m_options.shotsFolder, error);
    if (error) {
        log(Level::Error, "frontend",
            "cannot make the shots folder \"" + m_options.shotsFolder.string() + "\": " + error.message());
        return false;
    }
    return true;
}

void HeadlessFrontEnd::shot(const std::string& name)
{
    if (m_options.shotsFolder.empty()) {
        log(Level::Warning, "frontend", "shot \"" + name + "\" skipped: no shots folder (--shots)");
        return;
    }
    if (!makeShotsFolder()) {
        return;
    }
    // Brings the surface up to date first, as it may have been left undrawn since the last shot or
    // check.
    m_surface.render(runtime().stage());
    const auto path = m_options.shotsFolder / name;
    if (m_surface.writePng(path)) {
        log(Level::Info, "frontend", "shot " + path.string());
    }
}

} // namespace pf
