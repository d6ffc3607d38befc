#pragma once

#include "platform/graphics/BitmapData.hpp"

// One stored bitmap of a converted clip: its pixels, the offset of its top-left corner from the clip's origin (in
// the clip's parent space) and the display scale that brings it back to the clip's size.
struct bitmapObject {
    pf::BitmapDataPtr vBD;
    double vX = 0.0;
    double vY = 0.0;
    double vScaleX = 1.0;
    double vScaleY = 1.0;
};
