#pragma once

#include "platform/display/BitmapFilter.hpp"

#include <memory>

namespace pf {

// A box blur run `quality` times (0: none); blur sizes are pixels of the target surface.
struct BlurFilter : BitmapFilter {
    double blurX = 4.0;
    double blurY = 4.0;
    int quality = 1;

    FilterKind kind() const override { return FilterKind::Blur; }
    BitmapFilterPtr clone() const override;
};

} // namespace pf
