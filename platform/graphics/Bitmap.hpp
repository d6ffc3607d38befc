#pragma once

#include "platform/display/DisplayObject.hpp"
#include "platform/graphics/BitmapData.hpp"

#include <memory>
#include <optional>
#include <string_view>

namespace pf {

// Never: drawn where the transform puts it. Always: its origin goes to the nearest device pixel. Auto: as Always
// when the transform to the device has no rotation or skew and a scale within 0.1 % of 1.
enum class PixelSnapping { Never, Always, Auto };

// "never", "always", "auto" (any case).
std::optional<PixelSnapping> parsePixelSnapping(std::string_view name);
const char* toString(PixelSnapping snapping);

// Shows a shared BitmapData without copying it, at (0, 0) in local space; hit by its rectangle. A disposed or
// missing buffer shows nothing. Smoothing samples bilinearly when scaled or rotated (not at low quality).
class Bitmap : public DisplayObject {
public:
    explicit Bitmap(BitmapDataPtr data = nullptr, PixelSnapping snapping = PixelSnapping::Auto, bool smoothing = false);
    ~Bitmap() override;
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    DisplayKind kind() const override { return DisplayKind::Bitmap; }

    const BitmapDataPtr& bitmapData() const { return m_data; }
    void setBitmapData(BitmapDataPtr data);
    PixelSnapping pixelSnapping() const { return m_snapping; }
    void setPixelSnapping(PixelSnapping snapping);
    bool smoothing() const { return m_smoothing; }
    void setSmoothing(bool on);

    std::optional<Rectangle> contentBounds() const override;
    bool hitTestContent(Point local) const override;
    void drawContent(RenderContext& context) const override;

private:
    BitmapDataPtr m_data;
    PixelSnapping m_snapping;
    bool m_smoothing;
};

} // namespace pf
