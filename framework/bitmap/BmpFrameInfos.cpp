/*
 * Takes over the passed surface reference and stores it with its position.
 */
#include "framework/bitmap/BmpFrameInfos.hpp"

BmpFrameInfos::BmpFrameInfos(pf::BitmapDataPtr surface, double x, double y)
    : _bmp(std::move(surface))
    , _x(x)
    , _y(y)
{
}
