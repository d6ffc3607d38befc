/*
 * Makes a polymorphic copy of a blur filter, settings included.
 */
#include "platform/graphics/BlurFilter.hpp"

namespace pf {

BitmapFilterPtr BlurFilter::clone() const
{
    return std::make_shared<BlurFilter>(*this);
}

} // namespace pf
