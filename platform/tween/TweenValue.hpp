#pragma once

#include <cstdint>

namespace pf {

// What a tween animates on a display object. Scale sets both axes. Rotation is in degrees. Visible is a flag
// (value 0 or 1): shown while the tween runs if either end is shown, the end value once it completes. Brightness: 1
// leaves the colours, 2 is white, 0 is black. Tint: towards `color` (0xRRGGBB) by `value` 0..1. Brightness and Tint
// both animate the object's colour transform (its red, green and blue terms; the alpha terms stay as they are).
enum class TweenProperty { X, Y, ScaleX, ScaleY, Scale, Rotation, Alpha, Visible, Brightness, Tint };

struct TweenValue {
    TweenProperty property = TweenProperty::X;
    double value = 0.0;
    // Tint only.
    std::uint32_t color = 0;
};

} // namespace pf
