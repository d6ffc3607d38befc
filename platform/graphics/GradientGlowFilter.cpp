/*
 * Clones a gradient glow; the copy gets its own colour, alpha and ratio vectors.
 */
#include "platform/graphics/GradientGlowFilter.hpp"

namespace pf {

BitmapFilterPtr GradientGlowFilter::clone() const
{
    return std::make_shared<GradientGlowFilter>(*this);
}

} // namespace pf
