/*
 * Makes a polymorphic copy of a bevel filter, settings included.
 */
#include "platform/graphics/BevelFilter.hpp"

namespace pf {

BitmapFilterPtr BevelFilter::clone() const
{
    return std::make_shared<BevelFilter>(*this);
}

} // namespace pf
