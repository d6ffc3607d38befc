#pragma once

#include "platform/display/BitmapFilter.hpp"
#include "platform/graphics/BitmapFilterType.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace pf {

// A glow coloured from a gradient by its strength: ratio 0 at no glow, 255 at full.
struct GradientGlowFilter : BitmapFilter {
    double distance = 4.0;
    double angle = 45.0;
    std::vector<std::uint32_t> colors;
    std::vector<double> alphas;
    std::vector<double> ratios;
    double blurX = 4.0;
    double blurY = 4.0;
    double strength = 1.0;
    int quality = 1;
    BitmapFilterType type = BitmapFilterType::Outer;
    bool knockout = false;

    FilterKind kind() const override { return FilterKind::GradientGlow; }
    BitmapFilterPtr clone() const override;
};

} // namespace pf
