/*
 * Exercises a pixel buffer by writing ARGB colours into it, through single pixels, fills, copies
 * or drawings, and reading chosen points back. Pixels are stored premultiplied by alpha while
 * getPixel32 returns the straight colour, so several tests pick values where the two differ. The
 * drawing tests use a display object as source and check what lands in a target buffer. Each test
 * makes its own buffers, so no pixels pass from one to another.
 */
#include "platform/graphics/BitmapData.hpp"

#include "platform/core/Log.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/graphics/Bitmap.hpp"
#include "platform/graphics/GlowFilter.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pf {
namespace {

ShapePtr square(double x, double y, double size, std::uint32_t rgb, double alpha = 1.0)
{
    auto shape = std::make_shared<Shape>();
    shape->graphics().beginFill(rgb, alpha);
    shape->graphics().drawRect(x, y, size, size);
    shape->graphics().endFill();
    return shape;
}

TEST(BitmapData, PixelsReadBackStraightAndTransparentReadsZero)
{
    struct Case {
        const char* name;
        bool transparent;
        std::uint32_t written;
        std::uint32_t read;
    };
    // Half-transparent white is stored as 0x80808080, and dividing by its alpha of 0x80 gives FF
    // again. At alpha 0 every channel is stored as 0, so 123456 cannot come back.
    const Case cases[] = {
        {"opaque red in a transparent buffer", true, 0xFFFF0000, 0xFFFF0000},
        {"half-transparent white survives premultiplying", true, 0x80FFFFFF, 0x80FFFFFF},
        {"transparent colour reads 0", true, 0x00123456, 0x00000000},
        {"opaque buffer forces alpha FF", false, 0x40102030, 0xFF102030},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapData data(4, 3, c.transparent, 0);
        data.setPixel32(2, 1, c.written);
        EXPECT_EQ(data.getPixel32(2, 1), c.read);
        EXPECT_EQ(data.getPixel(2, 1), c.read & 0xFFFFFF);
    }
    // Filled with opaque green, so that a 0 read outside the buffer cannot be mistaken for a blank
    // pixel.
    BitmapData data(2, 2, true, 0xFF00FF00);
    EXPECT_EQ(data.getPixel32(-1, 0), 0u);
    EXPECT_EQ(data.getPixel32(0, 2), 0u);
    EXPECT_EQ(data.rawPixel(1, 1), 0xFF00FF00u);
}

TEST(BitmapData, SidesAreBroughtIntoRangeWithATrace)
{
    std::vector<std::string> lines;
    LogCapture capture([&](Level, std::string_view, std::string_view message) { lines.emplace_back(message); },
                       [](std::string_view) {});
    BitmapData tiny(0, -5);
    EXPECT_EQ(tiny.width(), 1);
    EXPECT_EQ(tiny.height(), 1);
    BitmapData huge(BitmapData::MaxSide + 1, 1);
    EXPECT_EQ(huge.width(), BitmapData::MaxSide);
    // One trace for each side that was changed: width 0, height -5 and the width above MaxSide.
    EXPECT_EQ(lines.size(), 3u);
}

TEST(BitmapData, FillRectIsClippedToTheBuffer)
{
    BitmapData data(4, 4, true, 0);
    data.fillRect({-2, 2, 4, 10}, 0xFF0000FF);
    EXPECT_EQ(data.getPixel32(0, 3), 0xFF0000FFu);
    EXPECT_EQ(data.getPixel32(1, 2), 0xFF0000FFu);
    EXPECT_EQ(data.getPixel32(2, 2), 0u);
    EXPECT_EQ(data.getPixel32(0, 1), 0u);
}

TEST(BitmapData, ColorBoundsFindTheNonZeroPixels)
{
    BitmapData data(10, 8, true, 0);
    EXPECT_TRUE(data.getColorBoundsRect(0xFFFFFFFF, 0, false).isEmpty());
    // Black at alpha 1 still counts, as the mask includes the alpha byte. Columns 2 to 7 and rows
    // 3 to 5 make the box 6 × 3; passing true looks for pixels equal to the colour instead, which
    // leaves just 7, 5.
    data.setPixel32(2, 3, 0x01000000);
    data.setPixel32(7, 5, 0xFFFFFFFF);
    EXPECT_EQ(data.getColorBoundsRect(0xFFFFFFFF, 0, false), (Rectangle{2, 3, 6, 3}));
    EXPECT_EQ(data.getColorBoundsRect(0xFFFFFFFF, 0xFFFFFFFF, true), (Rectangle{7, 5, 1, 1}));
}

TEST(BitmapData, CopyCloneAndCompare)
{
    BitmapData data(6, 6, true, 0);
    data.fillRect({1, 1, 2, 2}, 0x80FF0000);
    data.setPixel32(5, 5, 0xFF00FF00);

    const auto copy = data.clone();
    EXPECT_TRUE(copy->compare(data));
    copy->setPixel32(0, 0, 0x01000000);
    EXPECT_FALSE(copy->compare(data));

    const auto part = data.copyRect({1, 1, 2, 2});
    ASSERT_EQ(part->width(), 2);
    EXPECT_EQ(part->getPixel32(1, 1), data.getPixel32(2, 2));
    BitmapData same(2, 2, true, 0);
    same.fillRect(same.rect(), 0x80FF0000);
    EXPECT_TRUE(part->compare(same));
    EXPECT_FALSE(part->compare(BitmapData(2, 3, true, 0)));

    // Asks for columns -3 to 1 and rows 4 to 8. The source has columns 0 and 1 and rows 4 and 5 of
    // these, so the copy starts at its pixel 0, 4.
    const auto clipped = data.copyRect({-3, 4, 5, 5});
    EXPECT_EQ(clipped->width(), 2);
    EXPECT_EQ(clipped->height(), 2);
    EXPECT_EQ(clipped->getPixel32(0, 0), data.getPixel32(0, 4));
}

TEST(BitmapData, CopyIntoOpaqueUnpremultipliesAndDropsAlpha)
{
    BitmapData source(2, 1, true, 0);
    source.setPixel32(0, 0, 0x80FF8000);
    BitmapData opaque(2, 1, false, 0xFF000000);
    // The stored red is 0x80; moved over without dividing by alpha, it would show as a darker red
    // than FF.
    opaque.copyPixels(source, source.rect(), {0, 0});
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFFFF8000u);
    EXPECT_EQ(opaque.getPixel32(1, 0), 0xFF000000u);
}

TEST(BitmapData, DisposeIsIdempotentAndABitmapShowingItDrawsNothing)
{
    auto data = std::make_shared<BitmapData>(3, 3, true, 0xFFFF0000);
    auto bitmap = std::make_shared<Bitmap>(data);
    EXPECT_TRUE(bitmap->contentBounds().has_value());
    data->dispose();
    data->dispose();
    EXPECT_EQ(data->width(), 0);
    EXPECT_EQ(data->height(), 0);
    EXPECT_EQ(data->getPixel32(0, 0), 0u);
    // Writing to a disposed buffer is ignored, so late callers need no check of their own.
    data->setPixel32(0, 0, 0xFFFFFFFF);
    data->fillRect({0, 0, 3, 3}, 0xFFFFFFFF);
    EXPECT_TRUE(data->getColorBoundsRect(0xFFFFFFFF, 0, false).isEmpty());
    EXPECT_FALSE(bitmap->contentBounds().has_value());

    BitmapData target(3, 3, true, 0);
    target.draw(*bitmap);
    EXPECT_EQ(target.getPixel32(1, 1), 0u);
}

TEST(BitmapData, DrawReplacesTheSourceTransformAndColourTransform)
{
    auto root = std::make_shared<Sprite>();
    // None of the root's own settings may show: at x 100 it would miss the 8 columns altogether.
    // The child's x of 2 does count, and scaling by 2 puts its square in columns 4 to 7.
    root->setX(100);
    root->setAlpha(0.1);
    root->setColorTransform(ColorTransform::brightness(0));
    root->addChild(square(0, 0, 2, 0xFF0000));
    auto child = square(0, 0, 2, 0x0000FF);
    child->setX(2);
    root->addChild(child);

    BitmapData data(8, 4, true, 0);
    ColorTransform toGreen;
    toGreen.setColor(0x00FF00);
    data.draw(*root, Matrix::scaling(2, 2), nullptr, RenderQuality::Low);
    EXPECT_EQ(data.getPixel32(1, 1), 0xFFFF0000u);
    EXPECT_EQ(data.getPixel32(5, 3), 0xFF0000FFu);
    EXPECT_EQ(data.getColorBoundsRect(0xFFFFFFFF, 0, false), (Rectangle{0, 0, 8, 4}));

    BitmapData tinted(8, 4, true, 0);
    tinted.draw(*root, Matrix::scaling(2, 2), &toGreen, RenderQuality::Low);
    EXPECT_EQ(tinted.getPixel32(1, 1), 0xFF00FF00u);
    EXPECT_EQ(tinted.getPixel32(6, 2), 0xFF00FF00u);
}

TEST(BitmapData, DrawAppliesTheSourcesOwnFilters)
{
    auto shape = square(4, 4, 4, 0xFF0000);
    auto glow = std::make_shared<GlowFilter>();
    glow->color = 0x0000FF;
    shape->setFilters({glow});
    BitmapData data(12, 12, true, 0);
    data.draw(*shape, {}, nullptr, RenderQuality::High);
    // The square covers 4 to 7 on both axes, so column 3 can get its blue from the glow alone.
    EXPECT_EQ(data.getPixel32(6, 6), 0xFFFF0000u);
    EXPECT_EQ(data.getPixel(3, 6), 0x0000FFu);
}

TEST(BitmapData, DrawCompositesOverExistingPixels)
{
    BitmapData data(2, 2, true, 0xFFFFFFFF);
    data.draw(*square(0, 0, 2, 0x000000, 0.5), {}, nullptr, RenderQuality::Low);
    const std::uint32_t p = data.getPixel32(0, 0);
    EXPECT_EQ(p >> 24, 0xFFu);
    // Black at half alpha over 255 leaves about 127.5, so either rounding is accepted.
    EXPECT_NEAR(int((p >> 16) & 0xFF), 128, 1);
}

} // namespace
} // namespace pf
