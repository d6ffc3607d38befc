#pragma once

#include <memory>

namespace pf {

enum class FilterKind { Blur, Glow, DropShadow, Bevel, GradientBevel, GradientGlow, ColorMatrix, Convolution };

// Base of the filters a display object carries; the concrete kinds live in graphics/, their rendering in
// render/FilterRenderer.
class BitmapFilter {
public:
    virtual ~BitmapFilter() = default;
    virtual FilterKind kind() const = 0;
    virtual std::shared_ptr<BitmapFilter> clone() const = 0;
};

using BitmapFilterPtr = std::shared_ptr<BitmapFilter>;

} // namespace pf
