/*
 * Owns the tweens in creation order, steps them once per frame, and keeps a second index by key
 * for killing and overwriting. The index holds plain pointers to tweens that the main list keeps
 * alive, so both must be updated together. While a step runs, tweens are just marked Done and
 * removal waits until the loop is over, which keeps its positions valid.
 */
#include "platform/tween/TweenManager.hpp"

#include "platform/core/Check.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/display/DisplayObject.hpp"

#include <algorithm>
#include <functional>
#include <utility>

namespace pf {

TweenManager::TweenManager(Runtime& runtime)
    : m_runtime(runtime)
{
    m_frame = m_runtime.subscribe(FramePhase::Tweens, [this] { step(); });
}

TweenManager::~TweenManager()
{
    // Disconnected first, so no frame can step the manager while it is being taken apart.
    m_frame.disconnect();
    m_byKey.clear();
    // Destroying the callbacks may call back here (kill, killTweensOf): the lists are already empty.
    auto tweens = std::move(m_tweens);
    m_tweens.clear();
    for (auto& tween : tweens) {
        // A callback's destructor that reaches one of these through a handle then finds it ended,
        // and kill returns without calling the manager.
        tween->m_state = Tween::State::Done;
    }
}

TimePoint TweenManager::now() const
{
    return m_runtime.now();
}

TweenHandle TweenManager::to(const DisplayObjectPtr& target, const std::vector<TweenValue>& end, TweenParams params)
{
    // With no start values, each track takes its start from the target when the delay ends.
    return fromTo(target, {}, end, std::move(params));
}

TweenHandle TweenManager::from(const DisplayObjectPtr& target, const std::vector<TweenValue>& start, TweenParams params)
{
    if (!check(target != nullptr, "tween without a target")) {
        return {};
    }
    // holdStart is false, so a track with just a start value ends at what the target has when the
    // delay ends.
    return add({.target = target,
                .owner = target,
                .key = target.get(),
                .tracks = detail::makeTweenTracks(start, {}, false),
                .params = std::move(params)});
}

TweenHandle TweenManager::fromTo(const DisplayObjectPtr& target, const std::vector<TweenValue>& start,
                                 const std::vector<TweenValue>& end, TweenParams params)
{
    if (!check(target != nullptr, "tween without a target")) {
        return {};
    }
    return add({.target = target,
                .owner = target,
                .key = target.get(),
                .tracks = detail::makeTweenTracks(start, end, true),
                .params = std::move(params)});
}

TweenHandle TweenManager::delayedCall(double seconds, std::function<void()> fn, std::weak_ptr<const void> owner)
{
    // An empty or expired owner gives a null key, so the call is not indexed. An expired one still
    // counts as an owner, and the first step drops the call.
    const void* key = owner.lock().get();
    // The duration stays 0, so the tween finishes in the very step in which its delay has passed,
    // and fn runs as onComplete.
    TweenParams params{.delay = seconds, .overwrite = false, .onComplete = std::move(fn)};
    return add({.owner = std::move(owner), .key = key, .params = std::move(params)});
}

TweenHandle TweenManager::add(Tween::Setup setup)
{
    auto tween = std::make_shared<Tween>(*this, std::move(setup), now());
    m_tweens.push_back(tween);
    if (const void* key = tween->m_setup.key) {
        m_byKey[key].push_back(tween.get());
    }
    return TweenHandle(tween);
}

void TweenManager::killTweensOf(const DisplayObject* target)
{
    killByKey(target);
}

void TweenManager::killTweensOf(const void* owner)
{
    killByKey(owner);
}

void TweenManager::killByKey(const void* key)
{
    auto found = m_byKey.find(key);
    if (key == nullptr || found == m_byKey.end()) {
        return;
    }
    for (Tween* tween : found->second) {
        // Sets the state directly because Tween::kill would prune at once and change the list this
        // loop is walking.
        tween->m_state = Tween::State::Done;
    }
    prune();
}

void TweenManager::overwrite(const Tween& starting)
{
    const auto& taken = starting.m_setup.tracks;
    auto found = m_byKey.find(starting.m_setup.key);
    if (taken.empty() || found == m_byKey.end()) {
        return;
    }
    for (Tween* other : found->second) {
        // Waiting tweens keep their channels: they have not started writing, and make their own
        // claim when they start.
        if (other != &starting && other->m_state == Tween::State::Running && other->isSameTarget(starting)) {
            other->loseChannels(taken);
        }
    }
}

void TweenManager::step()
{
    // Read once, so all tweens of the frame are stepped to the same time.
    const TimePoint time = now();
    m_stepping = true;
    // Fixed before the loop, so tweens added by callbacks wait for the next frame.
    const std::size_t count = m_tweens.size();
    for (std::size_t i = 0; i < count && i < m_tweens.size(); ++i) {
        // A copy of the pointer, since a callback may add a tween and make the vector reallocate.
        TweenPtr tween = m_tweens[i];
        tween->step(time);
    }
    // Must be cleared first, or prune would return without removing anything.
    m_stepping = false;
    prune();
}

void TweenManager::prune()
{
    if (m_stepping) {
        return;
    }
    auto isDone = [](const auto& tween) { return !tween->isActive(); };
    // The stable form keeps the remaining tweens in creation order, which is also their stepping
    // order.
    auto firstDone = std::stable_partition(m_tweens.begin(), m_tweens.end(), std::not_fn(isDone));
    if (firstDone == m_tweens.end()) {
        return;
    }
    // The plain pointers go while the tweens they point to still exist.
    for (auto& [key, list] : m_byKey) {
        std::erase_if(list, [](const Tween* tween) { return !tween->isActive(); });
    }
    std::erase_if(m_byKey, [](const auto& entry) { return entry.second.empty(); });
    // Moved to a local list, so the tweens are released on return, after both lists have been
    // updated.
    std::vector<TweenPtr> ended(std::make_move_iterator(firstDone), std::make_move_iterator(m_tweens.end()));
    m_tweens.erase(firstDone, m_tweens.end());
    // Destroying the ended tweens' callbacks may call back here: the lists are consistent by now.
}

} // namespace pf
