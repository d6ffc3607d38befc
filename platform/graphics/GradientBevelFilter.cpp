/*
 * Clones a gradient bevel; the colour, alpha and ratio vectors are duplicated, not shared.
 */
#include "platform/graphics/GradientBevelFilter.hpp"

namespace pf {

BitmapFilterPtr GradientBevelFilter::clone() const
{
    return std::make_shared<GradientBevelFilter>(*this);
}

} // namespace pf
