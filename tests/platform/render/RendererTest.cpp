/*
 * Renders small display trees and checks the resulting pixels, areas and bounds. Most tests build
 * shapes with rect or directly through Graphics, hang them under a Sprite where transforms, alpha
 * or masks matter, and pass the tree to draw, which goes through BitmapData::draw into a clear
 * buffer. Probes then compare straight ARGB values, exactly where edges fall on whole pixels and
 * within a small tolerance where blending rounds. The default quality is Low, so partial alpha
 * there comes from alpha settings and not from antialiased edges. The stage test calls Renderer
 * directly on a cairo surface.
 */
#include "platform/render/Renderer.hpp"

#include "platform/display/ColorTransform.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/graphics/Bitmap.hpp"
#include "platform/graphics/BitmapData.hpp"
#include "platform/graphics/GlowFilter.hpp"
#include "platform/render/DrawnArea.hpp"
#include "tests/support/TestRuntime.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace pf {
namespace {

// The position goes into the geometry and not into the object's x and y, so the returned shape
// still has an untouched transform that a test can set by itself.
ShapePtr rect(double x, double y, double w, double h, std::uint32_t rgb, double alpha = 1.0)
{
    auto shape = std::make_shared<Shape>();
    shape->graphics().beginFill(rgb, alpha);
    shape->graphics().drawRect(x, y, w, h);
    shape->graphics().endFill();
    return shape;
}

// Renders root into a new transparent w × h buffer.
std::shared_ptr<BitmapData> draw(const DisplayObject& root, int w, int h, RenderQuality q = RenderQuality::Low)
{
    auto data = std::make_shared<BitmapData>(w, h, true, 0);
    data->draw(root, {}, nullptr, q);
    return data;
}

int alphaOf(std::uint32_t argb)
{
    return int(argb >> 24);
}
int redOf(std::uint32_t argb)
{
    return int((argb >> 16) & 0xFF);
}
int blueOf(std::uint32_t argb)
{
    return int(argb & 0xFF);
}

TEST(Renderer, VectorFillsAndStrokes)
{
    auto shape = std::make_shared<Shape>();
    Graphics& g = shape->graphics();
    g.beginFill(0xFF0000);
    g.drawRect(2, 2, 4, 4);
    g.endFill();
    // Width 2 centred on y = 9 covers y from 8 to 10, that is rows 8 and 9, so row 10 must stay
    // clear. In the same way the fill from 2 to 6 includes pixel 5 but not 6.
    g.lineStyle(2, 0x00FF00);
    g.moveTo(0, 9);
    g.lineTo(10, 9);
    const auto out = draw(*shape, 10, 11);
    EXPECT_EQ(out->getPixel32(3, 3), 0xFFFF0000u);
    EXPECT_EQ(out->getPixel32(5, 5), 0xFFFF0000u);
    EXPECT_EQ(out->getPixel32(6, 6), 0u);
    EXPECT_EQ(out->getPixel32(5, 8), 0xFF00FF00u);
    EXPECT_EQ(out->getPixel32(5, 9), 0xFF00FF00u);
    EXPECT_EQ(out->getPixel32(5, 10), 0u);
}

TEST(Renderer, LineCapsEndStrokesAsAsked)
{
    struct Case {
        CapsStyle caps;
        // The line runs from x = 4 to 8 at width 4. A square cap adds half the width at each end
        // and covers 2 to 10, reaching the probes at 2 and 9, while without caps both stay clear.
        bool pastTheEnd;
    };
    for (const Case c : {Case{CapsStyle::None, false}, Case{CapsStyle::Square, true}}) {
        auto shape = std::make_shared<Shape>();
        shape->graphics().lineStyle(4, 0x000000, 1.0, c.caps);
        shape->graphics().moveTo(4, 4);
        shape->graphics().lineTo(8, 4);
        const auto out = draw(*shape, 12, 8);
        EXPECT_EQ(out->getPixel32(5, 4), 0xFF000000u);
        EXPECT_EQ(out->getPixel32(9, 4) != 0, c.pastTheEnd);
        EXPECT_EQ(out->getPixel32(2, 4) != 0, c.pastTheEnd);
    }
}

TEST(Renderer, FillRulesDecideHoles)
{
    for (FillRule rule : {FillRule::EvenOdd, FillRule::NonZero}) {
        auto shape = std::make_shared<Shape>();
        shape->graphics().setFillRule(rule);
        shape->graphics().beginFill(0x0000FF);
        shape->graphics().drawRect(0, 0, 10, 10);
        // Lies inside the first rectangle, in the same fill and wound the same way, so the middle
        // is enclosed twice. Even-odd counts 2 as outside and leaves a hole; non-zero counts it as
        // inside.
        shape->graphics().drawRect(3, 3, 4, 4);
        shape->graphics().endFill();
        const auto out = draw(*shape, 10, 10);
        const bool hole = rule == FillRule::EvenOdd;
        EXPECT_EQ(out->getPixel32(5, 5), hole ? 0u : 0xFF0000FFu);
        EXPECT_EQ(out->getPixel32(1, 1), 0xFF0000FFu);
        // Hit testing has to follow the same fill rule as drawing, so a point in the hole misses.
        EXPECT_EQ(shape->hitTestContent({5, 5}), !hole);
    }
}

TEST(Renderer, LinearGradientRunsAlongItsMatrix)
{
    GradientStyle gradient;
    gradient.colors = {0xFF0000, 0x0000FF};
    gradient.alphas = {1.0, 1.0};
    gradient.ratios = {0, 255};
    // The scale shrinks a span of 1638.4 units around the origin to 20 pixels, from -10 to 10, and
    // the translation then moves it to 0 to 20, the width of the rectangle. Translating after
    // scaling keeps the 10 in pixels.
    gradient.matrix = Matrix::scaling(20.0 / 1638.4, 1.0);
    gradient.matrix.translate(10, 0);
    auto shape = std::make_shared<Shape>();
    shape->graphics().beginGradientFill(gradient);
    shape->graphics().drawRect(0, 0, 20, 2);
    shape->graphics().endFill();
    const auto out = draw(*shape, 20, 2);
    const std::uint32_t left = out->getPixel32(0, 0);
    const std::uint32_t middle = out->getPixel32(10, 0);
    const std::uint32_t right = out->getPixel32(19, 0);
    EXPECT_GT(redOf(left), 230);
    EXPECT_LT(blueOf(left), 25);
    EXPECT_GT(blueOf(right), 230);
    // Colours are taken at pixel centres: 10.5 / 20 = 0.525 gives red of about 121 and blue of
    // about 134, hence the tolerance of 12. The end pixels, at 0.025 and 0.975, fall just short of
    // pure red and pure blue.
    EXPECT_NEAR(redOf(middle), 128, 12);
    EXPECT_NEAR(blueOf(middle), 128, 12);
}

TEST(Renderer, AnAlphaOverOnePaintOrSeveralComesOutAsOverTheirGroup)
{
    ColorTransform pushesAlphaPastOne;
    // The fill's own alpha of 0.5 becomes about 128 + 200 = 328, which has to be limited to 255
    // before the object's alpha halves it. Halving first and limiting last would give a stronger
    // red than the expected half.
    pushesAlphaPastOne.alphaOffset = 200;
    struct Case {
        const char* what;
        std::function<DisplayObjectPtr()> make;
        int blue;
    };
    const Case cases[] = {
        {"one fill", [] { return rect(0, 0, 8, 8, 0xFF0000); }, 128},
        {"one fill in a clip",
         [] {
             auto clip = std::make_shared<Sprite>();
             clip->addChild(rect(0, 0, 8, 8, 0xFF0000));
             return clip;
         },
         128},
        {"one fill whose alpha a colour transform pushes past one",
         [&] {
             auto shape = rect(0, 0, 8, 8, 0xFF0000, 0.5);
             shape->setColorTransform(pushesAlphaPastOne);
             return shape;
         },
         128},
        {"a fill under its own stroke",
         [] {
             auto shape = std::make_shared<Shape>();
             // The stroke reaches 4 pixels inwards from each edge, so it covers the whole 8 × 8
             // fill. Faded separately, the two paints would leave blue at 255 * 0.5 * 0.5 = 64;
             // faded as one group they leave 128.
             shape->graphics().lineStyle(8, 0xFF0000);
             shape->graphics().beginFill(0xFF0000);
             shape->graphics().drawRect(0, 0, 8, 8);
             shape->graphics().endFill();
             return shape;
         },
         128},
    };
    for (const Case& c : cases) {
        auto root = std::make_shared<Sprite>();
        // The white backing shows the fade in blue: half red over white leaves 127.5. Red is full
        // in both colours, so it must stay at 255 whatever the mix.
        root->addChild(rect(-4, -4, 16, 16, 0xFFFFFF));
        DisplayObjectPtr faded = c.make();
        faded->setAlpha(0.5);
        root->addChild(faded);
        const auto out = draw(*root, 8, 8);
        EXPECT_NEAR(blueOf(out->getPixel32(4, 4)), c.blue, 1) << c.what;
        EXPECT_EQ(redOf(out->getPixel32(4, 4)), 255) << c.what;
    }
}

TEST(Renderer, AlphaAppliesToTheGroupAndMultipliesDown)
{
    auto root = std::make_shared<Sprite>();
    root->addChild(rect(0, 0, 10, 4, 0xFFFFFF));
    auto group = std::make_shared<Sprite>();
    // The two red children overlap in columns 3 to 5. Fading each child would make the overlap
    // stronger than column 1, so they must be combined first and faded together.
    group->setAlpha(0.5);
    group->addChild(rect(0, 0, 6, 2, 0xFF0000));
    group->addChild(rect(3, 0, 6, 2, 0xFF0000));
    auto nested = std::make_shared<Sprite>();
    // Multiplies with the group's 0.5 to 0.25, so black over white leaves 255 * 0.75 = 191.
    nested->setAlpha(0.5);
    nested->addChild(rect(0, 2, 10, 2, 0x000000));
    group->addChild(nested);
    root->addChild(group);
    const auto out = draw(*root, 10, 4);

    const std::uint32_t single = out->getPixel32(1, 0);
    EXPECT_EQ(out->getPixel32(4, 0), single) << "overlapping children blend once, as one group";
    EXPECT_EQ(alphaOf(single), 255);
    EXPECT_EQ(redOf(single), 255);
    EXPECT_NEAR(blueOf(single), 128, 1);
    EXPECT_NEAR(blueOf(out->getPixel32(1, 3)), 191, 1) << "0.5 × 0.5 of black over white";
}

TEST(Renderer, AGroupKeepsTheMiterTipsAndSquareCapsOfItsStrokes)
{
    // Draws the same stroke directly, faded or masked, and returns which pixels got some alpha,
    // row by row. Alpha and mask may send the shape through an intermediate group, which must not
    // cut off parts of the stroke that lie beyond its points.
    auto covered = [](double alpha, bool masked) {
        auto zigzag = std::make_shared<Shape>();
        Graphics& g = zigzag->graphics();
        // The join at 100, 20 has an angle of about 43 degrees, so its miter tip reaches 6 /
        // sin(21.6°), about 16 pixels, from the corner. An area grown by only half the line width,
        // 6, would lose it.
        g.lineStyle(12, 0x000000, 1.0, CapsStyle::Square, JointStyle::Miter, 10);
        g.moveTo(20, 20);
        g.lineTo(60, 70);
        g.lineTo(100, 20);
        g.lineTo(104, 70);
        zigzag->setAlpha(alpha);
        auto root = std::make_shared<Sprite>();
        root->addChild(zigzag);
        if (masked) {
            // Covers the whole 180 × 200 buffer, so the mask itself removes nothing and a
            // difference can only come from drawing through a group.
            auto mask = rect(-50, -50, 300, 300, 0);
            root->addChild(mask);
            zigzag->setMask(mask);
        }
        const auto shot = draw(*root, 180, 200, RenderQuality::High);
        std::vector<bool> coverage;
        for (int y = 0; y < shot->height(); ++y) {
            for (int x = 0; x < shot->width(); ++x) {
                coverage.push_back(alphaOf(shot->getPixel32(x, y)) > 0);
            }
        }
        return coverage;
    };
    const std::vector<bool> whole = covered(1.0, false);
    // Makes sure a sizeable stroke was drawn, so that the comparisons below cannot pass on empty
    // pictures.
    EXPECT_GT(std::count(whole.begin(), whole.end(), true), 2000);
    EXPECT_EQ(covered(0.5, false), whole) << "through a group for its alpha";
    EXPECT_EQ(covered(1.0, true), whole) << "through a group for its mask";
}

// The pixels with some alpha.
std::vector<bool> coverageOf(const BitmapData& shot)
{
    std::vector<bool> coverage;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            coverage.push_back(alphaOf(shot.getPixel32(x, y)) > 0);
        }
    }
    return coverage;
}

// Compares contentArea, computed without drawing, with the pixels the shape really sets. The area
// must contain every drawn pixel at the lowest and the best quality, and for round strokes it must
// not be much larger than the bounds either.
TEST(Renderer, WhatAShapeDrawsLiesWithinItsAreaWhichHoldsRoundStrokesTightly)
{
    struct Case {
        const char* what;
        std::function<void(Graphics&)> draw;
        Matrix toDevice;
        // Device pixels the area may pass the bounds by at most, -1 for any.
        double tightTo;
    };
    const Case cases[] = {
        {"a ring of round joins",
         [](Graphics& g) {
             g.lineStyle(6, 0xFFFFFF);
             g.drawCircle(0, 0, 92);
         },
         Matrix{1.1, 0, 0, 1.1, 120, 120}, 2.2},
        {"sharp miter joins",
         [](Graphics& g) {
             g.lineStyle(12, 0x000000, 1.0, CapsStyle::Round, JointStyle::Miter, 10);
             g.moveTo(20, 20);
             g.lineTo(60, 70);
             g.lineTo(100, 20);
             g.lineTo(104, 70);
         },
         Matrix{1, 0, 0, 1, 20, 60}, -1},
        {"miter joins sharper in the shape than on the device, which stretches it one way",
         [](Graphics& g) {
             // In the shape the miter ratio at the bottom point is about 11.4, over the limit of
             // 4. Stretched three times in x the V opens up and the ratio drops to about 3.9,
             // within the limit. An area that applied the limit in the shape's own space would
             // miss the tip.
             g.lineStyle(8, 0x000000, 1.0, CapsStyle::None, JointStyle::Miter, 4);
             g.moveTo(0, 0);
             g.lineTo(5, 57);
             g.lineTo(10, 0);
         },
         Matrix{3, 0, 0, 1, 200, 100}, -1},
        {"square caps on a slant",
         [](Graphics& g) {
             // The corner of a square cap lies 8 * √2, about 11.3 units, from the end point. On a
             // line this close to 45 degrees it points almost straight along an axis, further out
             // than the half width of 8.
             g.lineStyle(16, 0x000000, 1.0, CapsStyle::Square, JointStyle::Bevel);
             g.moveTo(20, 20);
             g.lineTo(140, 130);
         },
         Matrix{1, 0, 0, 1, 20, 20}, -1},
        {"a steep cubic drawn large, which bulges past the points it is measured at",
         [](Graphics& g) {
             g.beginFill(0x3366CC);
             g.moveTo(0, 0);
             // The curve peaks near 0.577 on either side of its base line, about 346 pixels at
             // this scale, so it spans rows 14 to 706 and fits the 720 row buffer. An error of
             // 0.001 in the shape already amounts to 0.6 pixels here.
             g.cubicCurveTo(0.3, 2, 0.7, -2, 1, 0);
             g.endFill();
         },
         Matrix{600, 0, 0, 600, 10, 360}, -1},
    };
    for (const Case& c : cases) {
        for (RenderQuality quality : {RenderQuality::Low, RenderQuality::Best}) {
            auto shape = std::make_shared<Shape>();
            c.draw(shape->graphics());
            auto shot = std::make_shared<BitmapData>(640, 720, true, 0);
            shot->draw(*shape, c.toDevice, nullptr, quality);
            const Rectangle drawn = shot->getColorBoundsRect(0xFF000000, 0, false);
            // An empty rectangle would make the containment check below meaningless, so drawing
            // nothing ends the test.
            ASSERT_FALSE(drawn.isEmpty()) << c.what;
            const auto area = contentArea(*shape, c.toDevice);
            ASSERT_TRUE(area) << c.what;
            EXPECT_TRUE(area->contains(drawn))
                << c.what << ": drawn " << drawn.x << "," << drawn.y << " " << drawn.width << "x" << drawn.height;
            if (c.tightTo >= 0) {
                // The allowance applies to both sides, so the ring's area may be at most 4.4
                // pixels wider and higher than its transformed bounds.
                const Rectangle bounds = c.toDevice.transformRect(*shape->contentBounds());
                EXPECT_LE(area->width, bounds.width + 2 * c.tightTo) << c.what;
                EXPECT_LE(area->height, bounds.height + 2 * c.tightTo) << c.what;
            }
        }
    }
}

// Without antialiasing a pixel is either covered or not, so halving the stroke's alpha must leave
// the covered pixels the same and give each of them the same half alpha. This is tried for every
// pairing of the listed caps and joints, unstretched and stretched.
TEST(Renderer, AnUnantialiasedTranslucentStrokeCoversWhatItsOpaqueSelfDoes)
{
    // Stretched, the sharp join at the bottom of the V keeps a miter tip longer than the limit in the shape.
    auto stroked = [](double alpha, CapsStyle caps, JointStyle joints, double stretch) {
        auto zigzag = std::make_shared<Shape>();
        Graphics& g = zigzag->graphics();
        g.lineStyle(12, 0x000000, alpha, caps, joints, 10);
        g.moveTo(20, 20);
        g.lineTo(60, 70);
        g.lineTo(100, 20);
        g.lineTo(104, 70);
        g.drawCircle(120, 130, 40);
        // This V is the narrow one: at stretch 3 its miter ratio falls from about 11.4 to 3.9,
        // below the limit of 4 given here. The zigzag above has a limit of 10 and wider angles.
        g.lineStyle(4, 0x000000, alpha, caps, joints, 4);
        g.moveTo(10, 100);
        g.lineTo(15, 157);
        g.lineTo(20, 100);
        zigzag->setScaleX(stretch);
        Sprite holder;
        holder.addChild(zigzag);
        // The buffer widens with the stretch, to 540 columns at 3, so the stretched strokes are
        // not cut off at the right.
        return draw(holder, int(180 * stretch), 220, RenderQuality::Low);
    };
    for (CapsStyle caps : {CapsStyle::Round, CapsStyle::Square, CapsStyle::None}) {
        for (JointStyle joints : {JointStyle::Round, JointStyle::Miter, JointStyle::Bevel}) {
            for (double stretch : {1.0, 3.0}) {
                const auto opaque = stroked(1.0, caps, joints, stretch);
                const auto faded = stroked(0.5, caps, joints, stretch);
                EXPECT_EQ(coverageOf(*faded), coverageOf(*opaque)) << "stretched " << stretch;
                for (int y = 0; y < opaque->height(); ++y) {
                    for (int x = 0; x < opaque->width(); ++x) {
                        // Pixels outside the opaque stroke are already settled by the coverage
                        // comparison. Inside it, 0.5 gives about 128; a pixel blended twice where
                        // parts of the stroke overlap would reach about 191. The assertion stops
                        // at the first bad pixel instead of reporting thousands.
                        if (opaque->getPixel32(x, y) != 0) {
                            ASSERT_NEAR(alphaOf(faded->getPixel32(x, y)), 128, 1) << x << "," << y;
                        }
                    }
                }
            }
        }
    }
}

TEST(Renderer, HiddenAndTransparentObjectsAreSkipped)
{
    auto root = std::make_shared<Sprite>();
    auto hidden = rect(0, 0, 2, 2, 0xFF0000);
    hidden->setVisible(false);
    auto clear = rect(2, 0, 2, 2, 0xFF0000);
    clear->setAlpha(0);
    root->addChild(hidden);
    root->addChild(clear);
    const auto out = draw(*root, 4, 2);
    EXPECT_TRUE(out->getColorBoundsRect(0xFFFFFFFF, 0, false).isEmpty());
    // Bounds are pure geometry: both skipped rectangles still count, giving 4 × 2 although no
    // pixel was drawn.
    EXPECT_EQ(root->getBounds(root.get()), (Rectangle{0, 0, 4, 2}));
}

TEST(Renderer, ColourTransformsOnVectorsAndBitmaps)
{
    struct Case {
        const char* name;
        ColorTransform transform;
        std::uint32_t expected;
    };
    // In the last row each channel is mixed halfway to black: C0, 40 and 20 become 60, 20 and 10,
    // with alpha left at FF.
    const Case cases[] = {
        {"brightness 1 leaves the colour", ColorTransform::brightness(1), 0xFFC04020},
        {"brightness 2 is white", ColorTransform::brightness(2), 0xFFFFFFFF},
        {"brightness 0 is black", ColorTransform::brightness(0), 0xFF000000},
        {"full tint is the tint colour", ColorTransform::tint(0x0000FF, 1.0), 0xFF0000FF},
        {"half tint mixes", ColorTransform::tint(0x000000, 0.5), 0xFF602010},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = std::make_shared<BitmapData>(2, 2, true, 0);
        // Only this pixel is coloured and the other three stay clear. Drawn at x = 2, the bitmap's
        // pixel 1, 1 lands on 3, 1, where even the transform that turns everything white must not
        // make it visible.
        data->setPixel32(0, 0, 0xFFC04020);
        auto bitmap = std::make_shared<Bitmap>(data);
        bitmap->setX(2);
        auto root = std::make_shared<Sprite>();
        auto parent = std::make_shared<Sprite>();
        // Set on the parent, so the vector shape and the bitmap both inherit it and must come out
        // the same colour.
        parent->setColorTransform(c.transform);
        parent->addChild(rect(0, 0, 2, 2, 0xC04020));
        parent->addChild(bitmap);
        root->addChild(parent);
        const auto out = draw(*root, 4, 2);
        // Compares alpha, red, green and blue one by one and allows each to be off by 1, because
        // rounding may differ between the vector and the bitmap path.
        const auto near = [](std::uint32_t a, std::uint32_t b) {
            for (int shift = 0; shift < 32; shift += 8) {
                if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 1) {
                    return false;
                }
            }
            return true;
        };
        EXPECT_TRUE(near(out->getPixel32(0, 0), c.expected)) << std::hex << out->getPixel32(0, 0);
        EXPECT_TRUE(near(out->getPixel32(2, 0), c.expected)) << std::hex << out->getPixel32(2, 0);
        EXPECT_EQ(out->getPixel32(3, 1), 0u) << "transparent bitmap pixels stay transparent";
    }
}

TEST(Renderer, MasksClipByGeometryEvenWhenHidden)
{
    struct Case {
        const char* name;
        bool hidden;
        double maskAlpha;
    };
    const Case cases[] = {{"shown mask", false, 1.0}, {"hidden mask", true, 1.0}, {"faint mask fill", false, 0.1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = std::make_shared<Sprite>();
        auto content = rect(0, 0, 10, 10, 0xFF0000);
        // The mask's own fill alpha must not matter: even at 0.1 the content inside it has to come
        // out fully opaque.
        auto mask = rect(0, 0, 5, 5, 0x00FF00, c.maskAlpha);
        // Moves the mask to columns 2 to 6. Pixel 1, 1 lies within the mask's unmoved rectangle
        // but outside the moved one, so it stays clear only if the mask's position is applied.
        mask->setX(2);
        mask->setVisible(!c.hidden);
        root->addChild(content);
        root->addChild(mask);
        content->setMask(mask);
        const auto out = draw(*root, 10, 10);
        EXPECT_EQ(out->getPixel32(3, 3), 0xFFFF0000u) << "masked content in full, the mask never drawn";
        EXPECT_EQ(out->getPixel32(1, 1), 0u);
        EXPECT_EQ(out->getPixel32(8, 8), 0u);
        EXPECT_EQ(out->getColorBoundsRect(0xFFFFFFFF, 0, false), (Rectangle{2, 0, 5, 5}));
    }
}

TEST(Renderer, ContainerMaskUsesAllItsChildrenThroughItsTransform)
{
    auto root = std::make_shared<Sprite>();
    auto content = std::make_shared<Sprite>();
    content->addChild(rect(0, 0, 12, 4, 0x0000FF));
    content->setAlpha(0.5);
    auto mask = std::make_shared<Sprite>();
    mask->addChild(rect(0, 0, 1, 1, 0));
    mask->addChild(rect(4, 0, 1, 1, 0));
    // Scaling turns the children's columns 0 and 4 into 0 to 1 and 8 to 9, over all four rows.
    // Column 4 is therefore clear, though an unscaled mask would have shown it, and column 9
    // proves that the second child counts.
    mask->setScaleX(2);
    mask->setScaleY(4);
    root->addChild(content);
    root->addChild(mask);
    content->setMask(mask);
    const auto out = draw(*root, 12, 4);
    // The content's alpha of 0.5 is applied together with the mask: 0x80 with the blue still at
    // full value.
    EXPECT_EQ(out->getPixel32(1, 3), 0x800000FFu);
    EXPECT_EQ(out->getPixel32(9, 1), 0x800000FFu);
    EXPECT_EQ(out->getPixel32(4, 1), 0u);
    EXPECT_EQ(out->getPixel32(11, 1), 0u);
}

TEST(Renderer, FiltersGrowTheDrawnAreaButNotTheBounds)
{
    auto root = std::make_shared<Sprite>();
    auto shape = rect(8, 8, 4, 4, 0xFF0000);
    auto glow = std::make_shared<GlowFilter>();
    glow->color = 0x00FF00;
    glow->blurX = glow->blurY = 6;
    shape->setFilters({glow});
    root->addChild(shape);
    const auto out = draw(*root, 20, 20, RenderQuality::High);
    // Layout must not depend on filters, so the bounds of the shape and of its parent stay at the
    // plain rectangle, while the drawn pixels below reach at least two columns beyond it on the
    // left and right.
    EXPECT_EQ(shape->getBounds(root.get()), (Rectangle{8, 8, 4, 4}));
    EXPECT_EQ(root->getBounds(root.get()), (Rectangle{8, 8, 4, 4}));
    const Rectangle drawn = out->getColorBoundsRect(0xFF000000, 0, false);
    EXPECT_LT(drawn.x, 7);
    EXPECT_GT(drawn.right(), 13);
    const std::uint32_t halo = out->getPixel32(7, 10);
    EXPECT_GT(alphaOf(halo), 0);
    EXPECT_EQ(halo & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(out->getPixel32(10, 10), 0xFFFF0000u);
}

TEST(Renderer, QualityLowDrawsWithoutAntialiasing)
{
    // The left edge at 2.5 splits column 2 in half. High gives it about half alpha; Low must
    // choose between nothing and full, and either choice is accepted. Column 4 is fully inside.
    auto shape = rect(2.5, 0, 5, 2, 0x000000);
    const auto low = draw(*shape, 10, 2, RenderQuality::Low);
    const auto high = draw(*shape, 10, 2, RenderQuality::High);
    const int lowEdge = alphaOf(low->getPixel32(2, 0));
    EXPECT_TRUE(lowEdge == 0 || lowEdge == 255) << lowEdge;
    EXPECT_NEAR(alphaOf(high->getPixel32(2, 0)), 128, 2);
    EXPECT_EQ(alphaOf(high->getPixel32(4, 0)), 255);
}

TEST(Renderer, BitmapsDrawThroughTheirMatrixWithSnappingAndSmoothing)
{
    auto data = std::make_shared<BitmapData>(2, 2, true, 0);
    data->setPixel32(0, 0, 0xFFFF0000);
    data->setPixel32(1, 1, 0xFF0000FF);
    auto scaled = std::make_shared<Bitmap>(data);
    // Each source pixel becomes a 2 × 2 block, so red fills 0 to 1 and blue 2 to 3 on the
    // diagonal. Pixel 2, 1 comes from a clear source pixel and must not pick up colour from its
    // neighbours.
    scaled->setScaleX(2);
    scaled->setScaleY(2);
    // An empty Sprite serves as the control: drawing it must leave its buffer clear, as checked
    // after the scaled bitmap.
    const auto out = draw(*std::make_shared<Sprite>(), 1, 1);
    auto root = std::make_shared<Sprite>();
    root->addChild(scaled);
    const auto big = draw(*root, 4, 4);
    EXPECT_EQ(big->getPixel32(1, 1), 0xFFFF0000u);
    EXPECT_EQ(big->getPixel32(3, 3), 0xFF0000FFu);
    EXPECT_EQ(big->getPixel32(2, 1), 0u);
    EXPECT_TRUE(out->getColorBoundsRect(0xFFFFFFFF, 0, false).isEmpty());

    struct Case {
        PixelSnapping snapping;
        bool fullAtOrigin;
    };
    for (const Case c :
         {Case{PixelSnapping::Auto, true}, Case{PixelSnapping::Always, true}, Case{PixelSnapping::Never, false}}) {
        SCOPED_TRACE(toString(c.snapping));
        auto solid = std::make_shared<BitmapData>(4, 4, true, 0xFF00FF00);
        auto shifted = std::make_shared<Bitmap>(solid, c.snapping, true);
        // Snapped, the bitmap moves back to x = 0 and column 0 is fully opaque. Unsnapped it
        // covers only 0.6 of that column, so its alpha falls below 255. Row 1 is probed to stay
        // away from the top and bottom edges.
        shifted->setX(0.4);
        auto holder = std::make_shared<Sprite>();
        holder->addChild(shifted);
        const auto shot = draw(*holder, 6, 4, RenderQuality::High);
        EXPECT_EQ(alphaOf(shot->getPixel32(0, 1)) == 255, c.fullAtOrigin);
    }
}

TEST(Renderer, StageIsClearedToItsBackgroundAndDrawsItsChildren)
{
    // Declared first and kept for the whole test, since stage is only a reference into it.
    test::TestRuntime t;
    Stage& stage = t.stage();
    stage.addChild(rect(1, 1, 2, 2, 0x0000FF));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    // The background is given as RGB without alpha, yet the cleared pixels must come out opaque.
    Renderer().renderStage(stage, surface, 0x336699);
    // Cairo may still hold pending drawing, so the surface must be flushed before its memory is
    // read directly.
    cairo_surface_flush(surface);
    auto pixel = [&](int x, int y) {
        // The stride counts bytes, so the row offset is added to the byte pointer before the cast,
        // and x then steps in whole pixels. Cairo stores premultiplied ARGB, which equals the
        // straight value for the opaque pixels compared here.
        return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                                      y * cairo_image_surface_get_stride(surface))[x];
    };
    EXPECT_EQ(pixel(0, 0), 0xFF336699u);
    EXPECT_EQ(pixel(2, 2), 0xFF0000FFu);
    // The surface belongs to the test. The checks above use EXPECT, which carries on after a
    // failure, so this release is still reached.
    cairo_surface_destroy(surface);
}

} // namespace
} // namespace pf
