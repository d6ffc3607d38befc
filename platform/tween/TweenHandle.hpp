#pragma once

#include <memory>

namespace pf {

class Tween;

// A weak handle on a tween or delayed call: copyable, and harmless once the tween has ended or its manager has gone.
// Dropping a handle leaves the tween running.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<Tween> tween)
        : m_tween(std::move(tween))
    {
    }

    void kill();
    void pause();
    void resume();
    // Not yet completed nor killed.
    bool isActive() const;
    bool isPaused() const;

private:
    std::weak_ptr<Tween> m_tween;
};

} // namespace pf
