/*
 * Carries one tween from its delay through its repeated runs to completion. Each step subtracts
 * the pauses from the time since creation, starts the tween once the delay has passed, and then
 * turns the run time into an eased progress that the tracks write to the target. Callbacks run in
 * the middle of a step and may kill or pause the tween or drop its target, so the state is read
 * again after them. Ending a tween marks it Done; the manager's prune removes it.
 */
#include "platform/tween/Tween.hpp"

#include "platform/core/Log.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/tween/TweenManager.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

namespace pf {
namespace {

// Seconds as clock time; negative and NaN give 0, absurdly long times are capped at a year.
Duration toDuration(double seconds)
{
    constexpr double Year = 365.0 * 24 * 3600;
    // Written as a negated comparison because comparisons with NaN are false, so NaN takes this
    // branch too.
    if (!(seconds > 0.0)) {
        return Duration::zero();
    }
    // The cap comes before the multiplication, which keeps the rounded count in range: 0.25
    // seconds gives 250000.
    return Duration(std::llround(std::min(seconds, Year) * 1e6));
}

bool holdsOwner(const std::weak_ptr<const void>& owner)
{
    // An expired owner still differs in ownership order from an empty pointer, whereas expired()
    // is true for both. This tells an owner that has gone from one that was never given.
    const std::weak_ptr<const void> none;
    return owner.owner_before(none) || none.owner_before(owner);
}

} // namespace

Tween::Tween(TweenManager& manager, Setup setup, TimePoint created)
    : m_manager(manager)
    , m_setup(std::move(setup))
    , m_hasOwner(holdsOwner(m_setup.owner))
    , m_created(created)
    , m_delay(toDuration(m_setup.params.delay))
    , m_duration(toDuration(m_setup.params.duration))
{
}

void Tween::kill()
{
    if (m_state == State::Done) {
        return;
    }
    m_state = State::Done;
    // The manager may release its reference to this tween here, so no member is touched
    // afterwards.
    m_manager.prune();
}

void Tween::pause()
{
    if (isActive() && !m_pausedAt) {
        m_pausedAt = m_manager.now();
    }
}

void Tween::resume()
{
    if (isActive() && m_pausedAt) {
        // Paused at 2 s and resumed at 5 s adds 3 s, so the elapsed time goes on from where it
        // stood.
        m_pausedTotal += m_manager.now() - *m_pausedAt;
        m_pausedAt.reset();
    }
}

bool Tween::isTargetGone() const
{
    return m_hasOwner && m_setup.owner.expired();
}

bool Tween::isSameTarget(const Tween& other) const
{
    // Equal addresses are not enough: a new object may sit where an expired one was, but it has
    // another control block.
    return m_setup.key == other.m_setup.key && !m_setup.owner.owner_before(other.m_setup.owner) &&
           !other.m_setup.owner.owner_before(m_setup.owner);
}

void Tween::loseChannels(const std::vector<detail::TweenTrack>& taken)
{
    auto& tracks = m_setup.tracks;
    // A tween made without tracks, such as a delayed call, has nothing to lose and must not end
    // here.
    if (tracks.empty()) {
        return;
    }
    std::erase_if(tracks, [&](const detail::TweenTrack& track) {
        return std::any_of(taken.begin(), taken.end(), [&](const auto& t) { return t.channel == track.channel; });
    });
    if (tracks.empty()) {
        // Marked only, because the manager is walking its list of tweens when it calls this; the
        // prune after the step removes it.
        m_state = State::Done;
    }
}

double Tween::progressAt(Duration run, bool& finished) const
{
    const int repeat = m_setup.params.repeat;
    const bool endless = repeat < 0;
    // Widened before adding, so the largest int does not overflow. A repeat of 2 makes 3 runs.
    const std::int64_t runs = endless ? 0 : static_cast<std::int64_t>(repeat) + 1;
    const bool yoyo = m_setup.params.yoyo;
    // Comes before the divisions below, which need a duration above zero, and ends even an endless
    // tween at once.
    if (m_duration <= Duration::zero()) {
        finished = true;
        return 1.0;
    }
    const std::int64_t leg = run.count() / m_duration.count();
    if (!endless && leg >= runs) {
        finished = true;
        // With yoyo an even number of runs ends back at the start: repeat 1 makes 2 runs and gives
        // 0.
        return yoyo && runs % 2 == 0 ? 0.0 : 1.0;
    }
    finished = false;
    const double f = static_cast<double>(run.count() % m_duration.count()) / static_cast<double>(m_duration.count());
    // With a duration of 400 and a run time of 500, leg is 1 and f is 0.25; under yoyo the curve
    // is then read at 0.75.
    const bool backwards = yoyo && leg % 2 == 1;
    return easeProgress(m_setup.params.ease, backwards ? 1.0 - f : f);
}

void Tween::invoke(const std::function<void()>& fn)
{
    if (!fn) {
        return;
    }
    try {
        fn();
    } catch (const std::exception& error) {
        // The error ends here, so the tween goes on as if the callback had returned and the tweens
        // after it still step.
        log(Level::Error, "tween", std::string("tween callback threw: ") + error.what());
    }
}

void Tween::step(TimePoint now)
{
    if (m_state == State::Done || m_pausedAt) {
        return;
    }
    if (isTargetGone()) {
        m_state = State::Done;
        return;
    }
    const Duration elapsed = now - m_created - m_pausedTotal;
    if (m_state == State::Waiting) {
        if (elapsed < m_delay) {
            return;
        }
        m_state = State::Running;
        if (auto target = m_setup.target.lock()) {
            // Runs before the tracks take their start values, so the tweens that lose these
            // channels no longer write to them.
            if (m_setup.params.overwrite) {
                m_manager.overwrite(*this);
            }
            for (auto& track : m_setup.tracks) {
                track.resolve(*target);
                // Puts the start values on the target before onStart is called.
                track.apply(*target, 0.0, false);
            }
        }
        invoke(m_setup.params.onStart);
        if (m_state == State::Done || m_pausedAt) {
            return;
        }
        if (isTargetGone()) {
            m_state = State::Done;
            return;
        }
    }
    bool finished = false;
    // Time beyond the delay counts towards the run: a delay of 1 s first stepped at 1.25 s starts
    // 0.25 s in.
    const double p = progressAt(elapsed - m_delay, finished);
    if (auto target = m_setup.target.lock()) {
        for (const auto& track : m_setup.tracks) {
            track.apply(*target, p, finished);
        }
    }
    invoke(m_setup.params.onUpdate);
    // A pause made in onUpdate on the last step holds onComplete back until a step after resume.
    if (m_state == State::Done || m_pausedAt || !finished) {
        return;
    }
    if (isTargetGone()) {
        m_state = State::Done;
        return;
    }
    // Set before the callback, so inside onComplete the tween is already inactive and killing it
    // does nothing.
    m_state = State::Done;
    invoke(m_setup.params.onComplete);
}

} // namespace pf
