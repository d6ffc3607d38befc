#pragma once

#include "platform/display/BitmapFilter.hpp"

#include <array>
#include <memory>

namespace pf {

// A 4 × 5 matrix on straight colours, rows r, g, b, a; the fifth column is an offset in 0..255.
struct ColorMatrixFilter : BitmapFilter {
    std::array<double, 20> matrix = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};

    FilterKind kind() const override { return FilterKind::ColorMatrix; }
    BitmapFilterPtr clone() const override;
};

} // namespace pf
