/*
 * Draws a red square through a filter and probes single pixels to see what the filter did. The
 * tests set up a filter, hand it to filtered, which renders the square by way of BitmapData::draw
 * into a clear buffer, and then read back ARGB values inside the square, at its edge and outside
 * it. Since the square is pure opaque red, green, blue or partial alpha in the result comes from
 * the filter. The probe coordinates depend on the square starting at 8, 8, so moving it means
 * reworking them.
 */
#include "platform/display/Graphics.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/graphics/BevelFilter.hpp"
#include "platform/graphics/BitmapData.hpp"
#include "platform/graphics/BlurFilter.hpp"
#include "platform/graphics/ColorMatrixFilter.hpp"
#include "platform/graphics/ConvolutionFilter.hpp"
#include "platform/graphics/DropShadowFilter.hpp"
#include "platform/graphics/GlowFilter.hpp"
#include "platform/graphics/GradientBevelFilter.hpp"
#include "platform/graphics/GradientGlowFilter.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace pf {
namespace {

// The default 8 pixel square leaves 8 clear pixels on every side for halos and shadows. With size
// 12 it ends at 20, leaving 4 on the right and below.
constexpr int Side = 24;

// A red square at 8..16 carrying the filter, drawn into a transparent Side × Side buffer.
std::shared_ptr<BitmapData> filtered(const BitmapFilterPtr& filter, RenderQuality quality = RenderQuality::High,
                                     double size = 8)
{
    auto root = std::make_shared<Sprite>();
    auto shape = std::make_shared<Shape>();
    shape->graphics().beginFill(0xFF0000);
    shape->graphics().drawRect(8, 8, size, size);
    shape->graphics().endFill();
    shape->setFilters({filter});
    root->addChild(shape);
    // The buffer starts out clear, so alpha found outside the square can only have been drawn.
    auto out = std::make_shared<BitmapData>(Side, Side, true, 0);
    out->draw(*root, {}, nullptr, quality);
    return out;
}

// The shift is on an unsigned value, so an opaque pixel gives 255 and not a negative number.
int alphaOf(std::uint32_t argb)
{
    return int(argb >> 24);
}
int redOf(std::uint32_t argb)
{
    return int((argb >> 16) & 0xFF);
}
int greenOf(std::uint32_t argb)
{
    return int((argb >> 8) & 0xFF);
}
int blueOf(std::uint32_t argb)
{
    return int(argb & 0xFF);
}

TEST(FilterRenderer, BlurSpreadsTheShapeAndQualityCapsThePasses)
{
    auto blur = std::make_shared<BlurFilter>();
    blur->blurX = 4;
    blur->blurY = 0;
    blur->quality = 3;
    const auto out = filtered(blur);
    // Column 5 lies three columns left of the square, so alpha here is spread out by the
    // horizontal blur. Row 7 in the next check is directly above the square and must stay clear,
    // because blurY is 0.
    EXPECT_GT(alphaOf(out->getPixel32(5, 12)), 0);
    EXPECT_EQ(alphaOf(out->getPixel32(12, 7)), 0) << "no vertical blur";
    // The square's first column has given away part of its alpha, but the colour checked next
    // stays pure red, since the blur mixes red only with clear pixels.
    EXPECT_LT(alphaOf(out->getPixel32(8, 12)), 255);
    EXPECT_EQ(out->getPixel32(12, 12) & 0xFFFFFF, 0xFF0000u);

    // The copy differs from blur in quality alone. At Low both must look the same, so three passes
    // are cut down to one, while at High the extra passes must show.
    auto once = std::static_pointer_cast<BlurFilter>(blur->clone());
    once->quality = 1;
    EXPECT_TRUE(filtered(blur, RenderQuality::Low)->compare(*filtered(once, RenderQuality::Low)));
    EXPECT_FALSE(filtered(blur, RenderQuality::High)->compare(*filtered(once, RenderQuality::High)));
    // With quality 0 no pass runs, so the non-clear pixels fill exactly the unblurred square. The
    // copy above is a separate object and keeps its own quality.
    blur->quality = 0;
    EXPECT_EQ(filtered(blur)->getColorBoundsRect(0xFFFFFFFF, 0, false), (Rectangle{8, 8, 8, 8}));
}

TEST(FilterRenderer, GlowOutsideInsideAndKnockedOut)
{
    struct Case {
        const char* name;
        bool inner;
        bool knockout;
        bool haloOutside;
        bool objectCentreShown;
        // Judged by green in the square's first column. The red object holds no green, so green
        // there means the glow was painted on the object itself.
        bool edgeTinted;
    };
    const Case cases[] = {
        {"outer", false, false, true, true, false},
        {"outer knockout", false, true, true, false, false},
        {"inner", true, false, false, true, true},
        {"inner knockout", true, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto glow = std::make_shared<GlowFilter>();
        glow->color = 0x00FF00;
        glow->blurX = glow->blurY = 4;
        glow->strength = 2;
        glow->inner = c.inner;
        glow->knockout = c.knockout;
        const auto out = filtered(glow);
        // Two columns left of the square, which only an outer glow can reach.
        const std::uint32_t halo = out->getPixel32(6, 12);
        EXPECT_EQ(alphaOf(halo) > 0, c.haloOutside);
        // A clear pixel carries no colour, so the tint is checked only where a halo is expected.
        if (c.haloOutside) {
            EXPECT_EQ(halo & 0xFFFFFF, 0x00FF00u);
        }
        // Shown means exactly opaque red. The centre is 4 pixels from the nearest edge, so an
        // inner glow must have faded out before reaching it.
        EXPECT_EQ(out->getPixel32(12, 12) == 0xFFFF0000u, c.objectCentreShown);
        EXPECT_EQ(greenOf(out->getPixel32(8, 12)) > 0, c.edgeTinted);
    }
}

TEST(FilterRenderer, DropShadowFallsAlongItsAngle)
{
    struct Case {
        const char* name;
        bool hideObject;
        bool knockout;
        // Expected pixel at 14, 12, which lies under both object and shadow: red when the object
        // is on top, black when only the shadow is drawn, clear when the object's area is cut out.
        std::uint32_t object;
    };
    const Case cases[] = {
        {"behind the object", false, false, 0xFFFF0000},
        {"object hidden", true, false, 0xFF000000},
        {"knocked out", false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto shadow = std::make_shared<DropShadowFilter>();
        shadow->distance = 4;
        shadow->angle = 0;
        // Without blur the shadow is the square moved by 4, covering columns 12 to 19 with hard
        // edges, so 18 is solid black, 20 is the first clear column and exact values can be
        // compared.
        shadow->blurX = shadow->blurY = 0;
        shadow->alpha = 1;
        shadow->hideObject = c.hideObject;
        shadow->knockout = c.knockout;
        const auto out = filtered(shadow, RenderQuality::Low);
        EXPECT_EQ(out->getPixel32(14, 12), c.object);
        EXPECT_EQ(out->getPixel32(18, 12), 0xFF000000u) << "shadow 4 px to the right";
        EXPECT_EQ(out->getPixel32(20, 12), 0u);
        EXPECT_EQ(out->getPixel32(9, 7), 0u);
        EXPECT_EQ(out->getPixel32(7, 12), 0u) << "nothing on the lit side";
    }
    auto below = std::make_shared<DropShadowFilter>();
    // Angles turn towards positive y, which points down, so 90 puts the shadow under the square.
    // Distance, colour and alpha keep their defaults, which must still make row 18, two rows below
    // the square's last row, opaque black.
    below->angle = 90;
    below->blurX = below->blurY = 0;
    EXPECT_EQ(filtered(below, RenderQuality::Low)->getPixel32(12, 18), 0xFF000000u);
}

TEST(FilterRenderer, BevelsLightOneSideAndShadeTheOther)
{
    auto bevel = std::make_shared<BevelFilter>();
    bevel->distance = 2;
    bevel->blurX = bevel->blurY = 2;
    auto gradient = std::make_shared<GradientBevelFilter>();
    gradient->distance = 2;
    gradient->blurX = gradient->blurY = 2;
    // Low ratios colour the shaded side and high ratios the lit side. The middle stop at 128 has
    // alpha 0, so the flat face keeps the object's own red.
    gradient->colors = {0x0000FF, 0x000000, 0x00FF00};
    gradient->alphas = {1, 0, 1};
    gradient->ratios = {0, 128, 255};
    struct Case {
        const char* name;
        BitmapFilterPtr filter;
        int (*litChannel)(std::uint32_t);
        int (*shadeChannel)(std::uint32_t);
    };
    const Case cases[] = {
        {"bevel", bevel, greenOf, redOf},
        {"gradient bevel", gradient, greenOf, blueOf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto out = filtered(c.filter, RenderQuality::High, 12);
        const std::uint32_t lit = out->getPixel32(8, 8);
        // With size 12 the square ends at 20, so this is its last pixel, diagonally opposite the
        // lit corner.
        const std::uint32_t shade = out->getPixel32(19, 19);
        const std::uint32_t face = out->getPixel32(14, 14);
        EXPECT_EQ(face, 0xFFFF0000u);
        EXPECT_GT(c.litChannel(lit), 60) << std::hex << lit;
        // The object is already red, so shading by the plain bevel shows as a drop in red. The
        // gradient instead adds blue, a channel the object lacks, and shows as a rise.
        if (c.shadeChannel == redOf) {
            EXPECT_LT(redOf(shade), 200) << std::hex << shade;
        } else {
            EXPECT_GT(c.shadeChannel(shade), 60) << std::hex << shade;
        }
        EXPECT_EQ(out->getPixel32(5, 5), 0u) << "an inner bevel stays inside";
    }
}

TEST(FilterRenderer, GradientGlowColoursByStrength)
{
    auto glow = std::make_shared<GradientGlowFilter>();
    glow->distance = 0;
    glow->blurX = glow->blurY = 6;
    glow->colors = {0xFFFFFF, 0x0000FF};
    // Strength 0 maps to alpha 0, so pixels the glow does not reach stay clear, as the check at 0,
    // 0 demands. Stronger glow moves from white to blue, so red falls below blue in the halo.
    glow->alphas = {0, 1};
    glow->ratios = {0, 255};
    const auto out = filtered(glow);
    const std::uint32_t halo = out->getPixel32(7, 12);
    EXPECT_GT(alphaOf(halo), 0);
    EXPECT_GT(blueOf(halo), redOf(halo));
    EXPECT_EQ(out->getPixel32(12, 12), 0xFFFF0000u);
    EXPECT_EQ(out->getPixel32(0, 0), 0u);
}

TEST(FilterRenderer, ColorMatrixMapsStraightChannels)
{
    auto swap = std::make_shared<ColorMatrixFilter>();
    // Four rows of five: red takes blue, green stays, blue takes red and alpha is halved. Opaque
    // red thus becomes full blue at alpha 127.5, and the colour must read back as 0x0000FF, not
    // scaled by the alpha.
    swap->matrix = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0.5, 0};
    const auto out = filtered(swap, RenderQuality::Low);
    const std::uint32_t p = out->getPixel32(12, 12);
    EXPECT_NEAR(alphaOf(p), 128, 1);
    EXPECT_EQ(p & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(out->getPixel32(2, 2), 0u);
}

TEST(FilterRenderer, ConvolutionAppliesItsKernel)
{
    auto shift = std::make_shared<ConvolutionFilter>();
    shift->matrixX = 3;
    shift->matrixY = 1;
    // Only the right-hand neighbour counts, so each pixel takes the value one column to its right
    // and the square moves left, from 8 to 7. Alpha has to pass through the kernel too, or the
    // bounds would not move.
    shift->matrix = {0, 0, 1};
    shift->preserveAlpha = false;
    const auto moved = filtered(shift, RenderQuality::Low);
    EXPECT_EQ(moved->getColorBoundsRect(0xFF000000, 0, false), (Rectangle{7, 8, 8, 8}));

    auto average = std::make_shared<ConvolutionFilter>();
    average->matrixX = average->matrixY = 3;
    average->matrix = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    average->divisor = 9;
    average->preserveAlpha = false;
    const auto soft = filtered(average, RenderQuality::Low);
    EXPECT_EQ(soft->getPixel32(12, 12), 0xFFFF0000u);
    // The corner pixel has 4 of its 9 samples inside the square, so its alpha is 4 * 255 / 9 =
    // 113. At the centre all nine are opaque red and the average changes nothing.
    EXPECT_NEAR(alphaOf(soft->getPixel32(8, 8)), 4 * 255 / 9, 1);
}

TEST(FilterRenderer, CloneCopiesEveryKind)
{
    auto glow = std::make_shared<GlowFilter>();
    // A value set by hand, so a clone that merely built a new default filter would not pass.
    glow->blurX = 17;
    const BitmapFilterPtr copy = glow->clone();
    ASSERT_NE(copy, glow);
    EXPECT_EQ(copy->kind(), FilterKind::Glow);
    EXPECT_EQ(std::static_pointer_cast<GlowFilter>(copy)->blurX, 17);
    const BitmapFilterPtr all[] = {std::make_shared<BlurFilter>(),          std::make_shared<GlowFilter>(),
                                   std::make_shared<DropShadowFilter>(),    std::make_shared<BevelFilter>(),
                                   std::make_shared<GradientBevelFilter>(), std::make_shared<GradientGlowFilter>(),
                                   std::make_shared<ColorMatrixFilter>(),   std::make_shared<ConvolutionFilter>()};
    // Cloning goes through the base pointer, so each filter class has to return its own kind here.
    for (const BitmapFilterPtr& f : all) {
        EXPECT_EQ(f->clone()->kind(), f->kind());
    }
}

} // namespace
} // namespace pf
