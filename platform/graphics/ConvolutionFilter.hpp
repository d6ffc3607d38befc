#pragma once

#include "platform/display/BitmapFilter.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace pf {

// A matrixX × matrixY kernel over straight colours: sum / divisor + bias. Beyond the edges, clamp repeats the edge
// pixels, otherwise color at alpha is read.
struct ConvolutionFilter : BitmapFilter {
    int matrixX = 0;
    int matrixY = 0;
    std::vector<double> matrix;
    double divisor = 1.0;
    double bias = 0.0;
    bool preserveAlpha = true;
    bool clamp = true;
    std::uint32_t color = 0x000000;
    double alpha = 0.0;

    FilterKind kind() const override { return FilterKind::Convolution; }
    BitmapFilterPtr clone() const override;
};

} // namespace pf
