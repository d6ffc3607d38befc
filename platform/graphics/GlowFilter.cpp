/*
 * Clones a glow, so that changing the copy's settings leaves the source alone.
 */
#include "platform/graphics/GlowFilter.hpp"

namespace pf {

BitmapFilterPtr GlowFilter::clone() const
{
    return std::make_shared<GlowFilter>(*this);
}

} // namespace pf
