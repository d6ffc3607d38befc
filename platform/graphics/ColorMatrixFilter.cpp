/*
 * Copies a colour matrix filter, matrix included, into a new shared object.
 */
#include "platform/graphics/ColorMatrixFilter.hpp"

namespace pf {

BitmapFilterPtr ColorMatrixFilter::clone() const
{
    return std::make_shared<ColorMatrixFilter>(*this);
}

} // namespace pf
