#pragma once

#include <cstdint>

namespace pf {

// Per-channel multiply then offset: c' = c·multiplier + offset, offsets in 0..255 units, results clamped.
struct ColorTransform {
    double redMultiplier = 1.0;
    double greenMultiplier = 1.0;
    double blueMultiplier = 1.0;
    double alphaMultiplier = 1.0;
    double redOffset = 0.0;
    double greenOffset = 0.0;
    double blueOffset = 0.0;
    double alphaOffset = 0.0;

    bool isIdentity() const;
    // This transform followed by `then`.
    ColorTransform concat(const ColorTransform& then) const;
    // Sets a flat colour (0xRRGGBB): multipliers 0, offsets the colour.
    void setColor(std::uint32_t rgb);
    std::uint32_t color() const;
    // Applies to a non-premultiplied 0xAARRGGBB pixel.
    std::uint32_t apply(std::uint32_t argb) const;
    // A tint towards rgb by amount 0..1.
    static ColorTransform tint(std::uint32_t rgb, double amount);
    // Brightness: 1 leaves the colours, 2 is white, 0 is black.
    static ColorTransform brightness(double level);

    friend bool operator==(const ColorTransform&, const ColorTransform&) = default;
};

} // namespace pf
