/*
 * Changes packed ARGB colours channel by channel, each as value * multiplier + offset on a scale
 * of 0 to 255. tint(), brightness() and setColor() fill in a transform, concat() chains two, and
 * apply() runs the result on a pixel. Rounding and clamping wait until apply() or color(), so
 * chaining loses nothing to them.
 */
#include "platform/display/ColorTransform.hpp"

#include <algorithm>
#include <cmath>

namespace pf {
namespace {

std::uint32_t channel(std::uint32_t argb, int shift, double multiplier, double offset)
{
    const double value = static_cast<double>((argb >> shift) & 0xFF) * multiplier + offset;
    // Non-finite values become 0, because clamp() would let NaN through to lround().
    const double clamped = std::isfinite(value) ? std::clamp(value, 0.0, 255.0) : 0.0;
    return static_cast<std::uint32_t>(std::lround(clamped)) << shift;
}

} // namespace

bool ColorTransform::isIdentity() const
{
    return *this == ColorTransform{};
}

// This transform runs first, then t, so the offsets are scaled by t's multipliers. Order matters:
// adding 100 and then halving gives an offset of 50, the reverse 100.
ColorTransform ColorTransform::concat(const ColorTransform& t) const
{
    ColorTransform r;
    r.redMultiplier = redMultiplier * t.redMultiplier;
    r.greenMultiplier = greenMultiplier * t.greenMultiplier;
    r.blueMultiplier = blueMultiplier * t.blueMultiplier;
    r.alphaMultiplier = alphaMultiplier * t.alphaMultiplier;
    r.redOffset = redOffset * t.redMultiplier + t.redOffset;
    r.greenOffset = greenOffset * t.greenMultiplier + t.greenOffset;
    r.blueOffset = blueOffset * t.blueMultiplier + t.blueOffset;
    r.alphaOffset = alphaOffset * t.alphaMultiplier + t.alphaOffset;
    return r;
}

void ColorTransform::setColor(std::uint32_t rgb)
{
    // Zero multipliers discard the source colour; alpha is left as it was.
    redMultiplier = greenMultiplier = blueMultiplier = 0.0;
    redOffset = (rgb >> 16) & 0xFF;
    greenOffset = (rgb >> 8) & 0xFF;
    blueOffset = rgb & 0xFF;
}

std::uint32_t ColorTransform::color() const
{
    auto byte = [](double v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
    return byte(redOffset) << 16 | byte(greenOffset) << 8 | byte(blueOffset);
}

std::uint32_t ColorTransform::apply(std::uint32_t argb) const
{
    return channel(argb, 24, alphaMultiplier, alphaOffset) | channel(argb, 16, redMultiplier, redOffset) |
           channel(argb, 8, greenMultiplier, greenOffset) | channel(argb, 0, blueMultiplier, blueOffset);
}

// Blends towards rgb: at amount 0.25 a channel of 100 with a target of 200 gives 75 + 50 = 125.
ColorTransform ColorTransform::tint(std::uint32_t rgb, double amount)
{
    ColorTransform t;
    const double keep = 1.0 - amount;
    t.redMultiplier = t.greenMultiplier = t.blueMultiplier = keep;
    t.redOffset = ((rgb >> 16) & 0xFF) * amount;
    t.greenOffset = ((rgb >> 8) & 0xFF) * amount;
    t.blueOffset = (rgb & 0xFF) * amount;
    return t;
}

// Level 0 gives black, 1 no change, 2 or more white. At 1.5 a channel of 100 becomes 50 + 127.5,
// rounded to 178.
ColorTransform ColorTransform::brightness(double level)
{
    ColorTransform t;
    if (!std::isfinite(level)) {
        return t;
    }
    if (level >= 1.0) {
        const double toWhite = std::min(level - 1.0, 1.0);
        t.redMultiplier = t.greenMultiplier = t.blueMultiplier = 1.0 - toWhite;
        t.redOffset = t.greenOffset = t.blueOffset = 255.0 * toWhite;
    } else {
        t.redMultiplier = t.greenMultiplier = t.blueMultiplier = std::max(level, 0.0);
    }
    return t;
}

} // namespace pf
