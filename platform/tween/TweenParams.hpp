#pragma once

#include "platform/tween/Ease.hpp"

#include <functional>

namespace pf {

// How a tween runs. Times are in seconds of the runtime clock; negative or NaN times count as 0.
// Callbacks run in the frame's tween step: onStart once the delay has ended and the start values are set, onUpdate
// after each step's values are set, onComplete once, after the final values. Any of them may kill tweens, start new
// ones (they first step on the next frame) or drop the target.
struct TweenParams {
    double duration = 0.0;
    double delay = 0.0;
    Ease ease = Ease::QuadOut;
    // Runs after the first; -1 (any negative) repeats endlessly. Ignored when the duration is 0.
    int repeat = 0;
    // Every other run plays backwards.
    bool yoyo = false;
    // At its start the tween takes its properties away from the running tweens of the same target.
    bool overwrite = true;
    std::function<void()> onStart = {};
    std::function<void()> onUpdate = {};
    std::function<void()> onComplete = {};
};

} // namespace pf
