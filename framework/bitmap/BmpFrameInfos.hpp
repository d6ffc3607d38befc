#pragma once

#include "platform/graphics/BitmapData.hpp"

// One rendered frame: its surface and where the surface's top-left corner lies in the rendering's coordinates.
// Surfaces are shared (equal frames, loaded images, shown bitmaps): a frame only drops its own reference.
class BmpFrameInfos {
public:
    BmpFrameInfos(pf::BitmapDataPtr surface, double x, double y);

    double x() const { return _x; }
    double y() const { return _y; }
    const pf::BitmapDataPtr& bmp() const { return _bmp; }
    // Lets go of the surface held before; idempotent.
    void setBmp(pf::BitmapDataPtr surface) { _bmp = std::move(surface); }
    void free() { _bmp.reset(); }

private:
    pf::BitmapDataPtr _bmp;
    double _x;
    double _y;
};
