#pragma once

#include "platform/display/BitmapFilter.hpp"
#include "platform/graphics/BitmapFilterType.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace pf {

// A bevel coloured from a gradient: ratio 128 is the flat face, 0 the shadow side, 255 the lit side.
struct GradientBevelFilter : BitmapFilter {
    double distance = 4.0;
    double angle = 45.0;
    std::vector<std::uint32_t> colors;
    std::vector<double> alphas;
    std::vector<double> ratios;
    double blurX = 4.0;
    double blurY = 4.0;
    double strength = 1.0;
    int quality = 1;
    BitmapFilterType type = BitmapFilterType::Inner;
    bool knockout = false;

    FilterKind kind() const override { return FilterKind::GradientBevel; }
    BitmapFilterPtr clone() const override;
};

} // namespace pf
