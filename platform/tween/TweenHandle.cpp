/*
 * Forwards each call to the tween if it still exists; otherwise the commands do nothing and both
 * queries answer false.
 */
#include "platform/tween/TweenHandle.hpp"

#include "platform/tween/Tween.hpp"

namespace pf {

void TweenHandle::kill()
{
    // The locked pointer keeps the tween alive while kill lets the manager release its own
    // reference.
    if (auto tween = m_tween.lock()) {
        tween->kill();
    }
}

void TweenHandle::pause()
{
    if (auto tween = m_tween.lock()) {
        tween->pause();
    }
}

void TweenHandle::resume()
{
    if (auto tween = m_tween.lock()) {
        tween->resume();
    }
}

bool TweenHandle::isActive() const
{
    auto tween = m_tween.lock();
    return tween && tween->isActive();
}

bool TweenHandle::isPaused() const
{
    auto tween = m_tween.lock();
    return tween && tween->isPaused();
}

} // namespace pf
