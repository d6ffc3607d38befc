/*
 * Clones a drop shadow through its copy constructor, carrying over each setting.
 */
#include "platform/graphics/DropShadowFilter.hpp"

namespace pf {

BitmapFilterPtr DropShadowFilter::clone() const
{
    return std::make_shared<DropShadowFilter>(*this);
}

} // namespace pf
