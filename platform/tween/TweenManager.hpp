#pragma once

#include "platform/core/Connection.hpp"
#include "platform/core/Duration.hpp"
#include "platform/core/Fwd.hpp"
#include "platform/core/Service.hpp"
#include "platform/tween/Tween.hpp"
#include "platform/tween/TweenHandle.hpp"
#include "platform/tween/TweenParams.hpp"
#include "platform/tween/TweenValue.hpp"

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace pf {

// The runtime's tweens and delayed calls: runtime.service<TweenManager>(runtime).
//
// Time is the runtime clock (wall-clock time, virtual in tests), read in the frame's tween step: a tween keeps real
// time whatever the frame rate, and completes at the first step where delay + duration has passed, with its exact
// final values. Tweens step in creation order, so those ending in one step complete in creation order; one killed
// by an earlier callback of the step neither steps nor completes; one made inside a callback first steps on the next
// frame. Start values apply when the delay ends, not at creation. Targets are held weakly.
class TweenManager final : public Service {
public:
    explicit TweenManager(Runtime& runtime);
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // From the values the target has when the delay ends to the given ones.
    TweenHandle to(const DisplayObjectPtr& target, const std::vector<TweenValue>& end, TweenParams params);
    // From the given values to those the target has when the delay ends.
    TweenHandle from(const DisplayObjectPtr& target, const std::vector<TweenValue>& start, TweenParams params);
    // From start to end; a property given only a start value is set when the delay ends and kept.
    TweenHandle fromTo(const DisplayObjectPtr& target, const std::vector<TweenValue>& start,
                       const std::vector<TweenValue>& end, TweenParams params);
    // Calls fn once, after seconds, on the same clock; dropped once the owner (if given) is gone. killTweensOf with
    // the owner's address kills it.
    TweenHandle delayedCall(double seconds, std::function<void()> fn, std::weak_ptr<const void> owner = {});

    // Kills every tween of the target, and every delayed call of that owner, without callbacks.
    void killTweensOf(const DisplayObject* target);
    void killTweensOf(const void* owner);
    template <typename T>
    void killTweensOf(const std::shared_ptr<T>& target)
    {
        killTweensOf(target.get());
    }

private:
    friend class Tween;
    TimePoint now() const;
    TweenHandle add(Tween::Setup setup);
    void killByKey(const void* key);
    void step();
    // Takes the starting tween's channels from the running tweens of its target.
    void overwrite(const Tween& starting);
    // Removes ended tweens, unless a step is under way.
    void prune();

    Runtime& m_runtime;
    std::vector<TweenPtr> m_tweens;
    std::unordered_map<const void*, std::vector<Tween*>> m_byKey;
    bool m_stepping = false;
    Connection m_frame;
};

} // namespace pf
