#pragma once

#include "platform/display/BitmapFilter.hpp"

#include <cstdint>
#include <memory>

namespace pf {

// A blurred halo of one colour around the shape (or inside it when inner); knockout hides the object.
struct GlowFilter : BitmapFilter {
    std::uint32_t color = 0xFF0000;
    double alpha = 1.0;
    double blurX = 6.0;
    double blurY = 6.0;
    double strength = 2.0;
    int quality = 1;
    bool inner = false;
    bool knockout = false;

    FilterKind kind() const override { return FilterKind::Glow; }
    BitmapFilterPtr clone() const override;
};

} // namespace pf
