#pragma once

#include "platform/display/BitmapFilter.hpp"

#include <cstdint>
#include <memory>

namespace pf {

// A blurred copy of the shape in one colour, moved by distance along angle (degrees, clockwise from +x).
struct DropShadowFilter : BitmapFilter {
    double distance = 4.0;
    double angle = 45.0;
    std::uint32_t color = 0x000000;
    double alpha = 1.0;
    double blurX = 4.0;
    double blurY = 4.0;
    double strength = 1.0;
    int quality = 1;
    bool inner = false;
    bool knockout = false;
    bool hideObject = false;

    FilterKind kind() const override { return FilterKind::DropShadow; }
    BitmapFilterPtr clone() const override;
};

} // namespace pf
