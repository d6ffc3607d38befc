/*
 * Clones a convolution filter by copy construction, duplicating its kernel vector.
 */
#include "platform/graphics/ConvolutionFilter.hpp"

namespace pf {

BitmapFilterPtr ConvolutionFilter::clone() const
{
    return std::make_shared<ConvolutionFilter>(*this);
}

} // namespace pf
