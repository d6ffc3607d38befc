#pragma once

#include "platform/display/BitmapFilter.hpp"
#include "platform/graphics/BitmapFilterType.hpp"

#include <cstdint>
#include <memory>

namespace pf {

// Highlight and shadow along the edges, lit from angle (degrees) at distance.
struct BevelFilter : BitmapFilter {
    double distance = 4.0;
    double angle = 45.0;
    std::uint32_t highlightColor = 0xFFFFFF;
    double highlightAlpha = 1.0;
    std::uint32_t shadowColor = 0x000000;
    double shadowAlpha = 1.0;
    double blurX = 4.0;
    double blurY = 4.0;
    double strength = 1.0;
    int quality = 1;
    BitmapFilterType type = BitmapFilterType::Inner;
    bool knockout = false;

    FilterKind kind() const override { return FilterKind::Bevel; }
    BitmapFilterPtr clone() const override;
};

} // namespace pf
