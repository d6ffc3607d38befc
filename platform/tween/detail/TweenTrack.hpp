#pragma once

#include "platform/display/ColorTransform.hpp"
#include "platform/tween/TweenValue.hpp"

#include <optional>
#include <vector>

namespace pf {
class DisplayObject;
}

namespace pf::detail {

// One animated quantity of a display object. Scale makes two tracks; Brightness and Tint share the colour one.
enum class TweenChannel { X, Y, ScaleX, ScaleY, Rotation, Alpha, Visible, Color };

// One channel of a tween: the values it was given, resolved against the target when the tween starts.
struct TweenTrack {
    TweenChannel channel = TweenChannel::X;
    std::optional<double> givenStart = {};
    std::optional<double> givenEnd = {};
    std::optional<ColorTransform> givenStartColor = {};
    std::optional<ColorTransform> givenEndColor = {};
    double start = 0.0;
    double end = 0.0;
    ColorTransform startColor = {};
    ColorTransform endColor = {};

    // Values not given are the target's present ones.
    void resolve(const DisplayObject& target);
    // Sets the value at eased progress p (0 = start, 1 = end). `finished` applies the exact end point p (0 or 1).
    void apply(DisplayObject& target, double p, bool finished) const;
};

// The tracks of the given start and end values; a channel named twice keeps the last value. A channel given only a
// start value ends at the target's present value, or, with holdStart, keeps its start value to the end.
std::vector<TweenTrack> makeTweenTracks(const std::vector<TweenValue>& start, const std::vector<TweenValue>& end,
                                        bool holdStart);

} // namespace pf::detail
