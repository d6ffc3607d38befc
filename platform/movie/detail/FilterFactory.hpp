#pragma once

#include "platform/display/BitmapFilter.hpp"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace pf::detail {

// Reads an attribute of a filter element: null when absent.
using AttributeReader = std::function<const char*(const char* name)>;

// What a filter costs to draw: its passes over the picture (a blur's quality, at least one; a convolution one per
// nine cells of its matrix), its blur times its quality, and the entries of its gradient.
struct FilterCost {
    int passes = 0;
    double blurReach = 0;
    std::size_t gradientEntries = 0;
};

// A filter of a kind as the movie names it ("blur", "glow", "dropShadow", "bevel", "gradientBevel",
// "gradientGlow", "colorMatrix", "convolution"), its fields from the attributes; null with `error` set when the
// kind is unknown or an attribute is malformed. `cost` is what the filter read costs.
BitmapFilterPtr makeFilter(std::string_view kind, const AttributeReader& attribute, std::string& error,
                           FilterCost& cost);

} // namespace pf::detail
