#pragma once

#include "platform/core/Duration.hpp"
#include "platform/tween/TweenParams.hpp"
#include "platform/tween/detail/TweenTrack.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace pf {

class DisplayObject;
class TweenManager;

// One tween or delayed call, owned by its TweenManager and stepped once per frame from the runtime clock.
// It holds its target (or owner) weakly: once that is gone the tween ends silently. Reach it through a TweenHandle.
class Tween {
public:
    struct Setup {
        std::weak_ptr<DisplayObject> target = {};
        // The owner whose end drops the tween (the target itself for property tweens); empty for none.
        std::weak_ptr<const void> owner = {};
        // The address killTweensOf looks for; null for none.
        const void* key = nullptr;
        std::vector<detail::TweenTrack> tracks = {};
        TweenParams params = {};
    };

    Tween(TweenManager& manager, Setup setup, TimePoint created);
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Ends the tween where it stands: no callback ever after. A no-op once it has ended.
    void kill();
    // Stops the tween's time, in its delay too; resume goes on with the time that was left.
    void pause();
    void resume();
    // Waiting, running or paused: not yet completed nor killed.
    bool isActive() const { return m_state != State::Done; }
    bool isPaused() const { return isActive() && m_pausedAt.has_value(); }

private:
    friend class TweenManager;
    enum class State { Waiting, Running, Done };

    void step(TimePoint now);
    bool isTargetGone() const;
    bool isSameTarget(const Tween& other) const;
    // Drops the given channels; a tween left without any ends.
    void loseChannels(const std::vector<detail::TweenTrack>& taken);
    // The eased progress at run time `run` after the delay; sets finished at the end of the last run.
    double progressAt(Duration run, bool& finished) const;
    void invoke(const std::function<void()>& fn);

    TweenManager& m_manager;
    Setup m_setup;
    bool m_hasOwner;
    TimePoint m_created;
    Duration m_delay;
    Duration m_duration;
    Duration m_pausedTotal{};
    std::optional<TimePoint> m_pausedAt;
    State m_state = State::Waiting;
};

using TweenPtr = std::shared_ptr<Tween>;

} // namespace pf
