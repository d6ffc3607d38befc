#pragma once

#include "platform/display/BitmapFilter.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace pf::detail {

// Reads an attribute of a filter element: null when absent.
using AttributeReader = std::function<const char*(const char* name)>;

// A filter of a kind as the movie names it ("blur", "glow", "dropShadow", "bevel", "gradientBevel",
// "gradientGlow", "colorMatrix", "convolution"), its fields from the attributes; null with `error` set when the
// kind is unknown or an attribute is malformed.
BitmapFilterPtr makeFilter(std::string_view kind, const AttributeReader& attribute, std::string& error);

} // namespace pf::detail
