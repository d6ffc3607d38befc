/*
 * Checks that a stage surface which redraws just the damaged parts ends up with the same pixels as
 * one drawn whole. In the usual pattern a test builds a display list, renders it once to use up
 * the initial full draw, changes something, calls render on the long-lived surface and renderFull
 * on a second one, and hands both to firstDifference. The returned rectangles tell how much was
 * redrawn, since equal pixels alone would not show that the redraw was partial. Later tests watch
 * the counters of the renderer's kept pictures, backdrops and stroke masks, and the last ones make
 * cairo fail and draw into memory owned by the caller.
 */
#include "platform/frontend/StageSurface.hpp"

#include "platform/display/ColorTransform.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/graphics/Bitmap.hpp"
#include "platform/graphics/BitmapData.hpp"
#include "platform/graphics/BlurFilter.hpp"
#include "platform/graphics/GlowFilter.hpp"
#include "platform/text/TextField.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/TestRuntime.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pf {
namespace {

constexpr int StageWidth = 320;
// Also the measure of a full redraw: the tests recognise one by rowsOf giving exactly this height,
// and a partial one by a smaller sum.
constexpr int StageHeight = 480;

// A filled, outlined shape: strokes are what rasterises differently near a clip edge.
ShapePtr blob(double x, double y, double size, std::uint32_t rgb)
{
    auto shape = std::make_shared<Shape>();
    Graphics& g = shape->graphics();
    g.lineStyle(3, 0x202020, 1.0, CapsStyle::Round, JointStyle::Miter, 3.0);
    g.beginFill(rgb, 0.8);
    g.moveTo(0, 0);
    g.curveTo(size, 0, size, size * 0.7);
    // endFill closes the outline back to the origin, so the path has one curve and two straight
    // edges, and the stroke has joints where they meet.
    g.lineTo(size * 0.2, size);
    g.endFill();
    shape->setX(x);
    shape->setY(y);
    // Turned so that neither straight edge runs along a pixel row or column; antialiased coverage
    // then changes from pixel to pixel, which makes a wrongly cut edge show up in an exact
    // comparison.
    shape->setRotation(17);
    return shape;
}

// A seeded linear congruential sequence, alike on every machine; `shift` drops its weakest bits.
struct Sequence {
    // Holds the last value before the shift, so a copy of the struct would repeat the same numbers
    // from that point on.
    std::uint32_t state;
    int shift = 0;
    std::uint32_t operator()()
    {
        // Unsigned arithmetic wraps modulo 2^32, which is what keeps the sequence alike
        // everywhere. From 12345 the first value is 87628868. Multiplier and increment are both
        // odd, so the lowest bit simply alternates between odd and even; a shift of 8 drops it and
        // leaves numbers below 2^24.
        state = state * 1664525u + 1013904223u;
        return state >> shift;
    }
};

BitmapFilterPtr glow(std::uint32_t rgb, double blur, bool inner = false)
{
    auto filter = std::make_shared<GlowFilter>();
    filter->color = rgb;
    // One value serves both directions, so the glow spreads equally far across and down. The
    // settings not assigned here keep the filter's own defaults.
    filter->blurX = blur;
    filter->blurY = blur;
    filter->inner = inner;
    return filter;
}

// A stage holding strokes, a group with alpha, a glow, a mask, a text field and a bitmap over a shared buffer.
struct Scene {
    // The order of the addChild calls is the painting order: background, layer, mask, text,
    // bitmap. The tests take shapes by index, so an index stands for a role: 2 carries a glow and
    // 3 is masked, while the others start plain.
    explicit Scene(Stage& stage)
    {
        stage.setStageSize(StageWidth, StageHeight);
        auto background = blob(-40, -30, 420, 0x88CCEE);
        stage.addChild(background);
        layer = std::make_shared<Sprite>();
        // The group's alpha applies to children that overlap or lie apart alike, so damage to one
        // child has to be composed through the group as in a full redraw.
        layer->setAlpha(0.7);
        stage.addChild(layer);
        for (int i = 0; i < 6; ++i) {
            // The six shapes step down a diagonal, from (20, 40) to (245, 345), so a change to one
            // of them touches a limited band of rows and the region can stay smaller than the
            // stage.
            shapes.push_back(blob(20.0 + 45 * i, 40.0 + 61 * i, 60, 0x993300 + 0x1F * i));
            layer->addChild(shapes.back());
        }
        shapes[2]->setFilters({glow(0x00FF00, 8.0)});
        mask = blob(100, 200, 90, 0);
        stage.addChild(mask);
        shapes[3]->setMask(mask);
        text = std::make_shared<TextField>();
        text->setText("Partly");
        text->setX(30);
        text->setY(300);
        stage.addChild(text);
        pixels = std::make_shared<BitmapData>(24, 24, true, 0xFF3366CC);
        bitmap = std::make_shared<Bitmap>(pixels);
        // A fractional place, so the bitmap's edges fall between pixels and the redraw has to
        // resample it the same way as a full one.
        bitmap->setX(250.5);
        bitmap->setY(410.25);
        stage.addChild(bitmap);
    }

    SpritePtr layer;
    std::vector<ShapePtr> shapes;
    ShapePtr mask;
    TextFieldPtr text;
    // The same buffer the bitmap shows. A test writes to it directly, without calling a method of
    // the bitmap, and the surface must still notice.
    std::shared_ptr<BitmapData> pixels;
    std::shared_ptr<Bitmap> bitmap;
};

// The first pixel where two surfaces differ, as "x,y", or none.
std::optional<std::string> firstDifference(const StageSurface& a, const StageSurface& b)
{
    // Surfaces of unequal size, or without pixels, count as different. Without this a surface that
    // was never drawn could pass as equal, or be read through a null pointer.
    if (a.width() != b.width() || a.height() != b.height() || !a.pixels() || !b.pixels()) {
        return "size";
    }
    for (int y = 0; y < a.height(); ++y) {
        // Each surface is walked by its own stride, since rows may be padded: memory given by a
        // caller has 1376 bytes a row where 320 pixels take 1280. Just the visible pixels are
        // compared, as whole 32-bit values, so a difference of one in one channel counts.
        const auto* rowA = reinterpret_cast<const std::uint32_t*>(a.pixels() + std::size_t(y) * a.stride());
        const auto* rowB = reinterpret_cast<const std::uint32_t*>(b.pixels() + std::size_t(y) * b.stride());
        for (int x = 0; x < a.width(); ++x) {
            if (rowA[x] != rowB[x]) {
                return std::to_string(x) + "," + std::to_string(y);
            }
        }
    }
    return std::nullopt;
}

// Adds up the heights of the rectangles without regard to overlap or to rectangles side by side.
// One band over the whole stage gives 480; two rectangles of 20 rows next to each other give 40,
// though they touch the same 20 rows.
double rowsOf(const std::vector<Rectangle>& region)
{
    double rows = 0;
    for (const Rectangle& band : region) {
        rows += band.height;
    }
    return rows;
}

// A gradient box so small that the gradient's coordinates overflow: cairo fails the surface it is drawn on.
ShapePtr failingShape()
{
    auto faulty = std::make_shared<Shape>();
    GradientStyle gradient;
    gradient.colors = {0xFF0000, 0x0000FF};
    gradient.alphas = {1, 1};
    gradient.ratios = {0, 255};
    // The scale is tiny but not zero, so the matrix is still invertible on paper: its reciprocal
    // is 1e160, and a product of two such numbers, 1e320, is beyond the largest double, about
    // 1.8e308.
    gradient.matrix = {1e-160, 0, 0, 1e-160, 50, 50};
    faulty->graphics().beginGradientFill(gradient);
    faulty->graphics().drawRect(0, 0, 100, 100);
    return faulty;
}

// One edit of the display list and the name that failure messages give it. The edits are applied
// in turn to the same scene, so each starts from what the earlier ones left behind.
struct Change {
    const char* what;
    std::function<void(Scene&, Stage&)> apply;
};

// Runs the whole list of edits on one scene and one partial surface. An error left by an early
// edit therefore stays in the picture and can show up under a later one; the first failing name is
// the one to look at. A new edit has to fit the state at its place in the list, for instance shape
// 4 is hidden and shape 1 is gone by the end.
TEST(StageSurface, RedrawsOnlyTheChangedRowsAndMatchesAFullRedraw)
{
    const Change changes[] = {
        {"move", [](Scene& s, Stage&) { s.shapes[0]->setX(s.shapes[0]->x() + 3.3); }},
        {"alpha", [](Scene& s, Stage&) { s.shapes[1]->setAlpha(0.4); }},
        {"hide", [](Scene& s, Stage&) { s.shapes[4]->setVisible(false); }},
        {"colour",
         [](Scene& s, Stage&) {
             // Halves red and then adds 40, so a red of 0x99, 153, becomes about 116; the shape's
             // outline stays where it was and just its colours change.
             s.shapes[5]->setColorTransform({0.5, 1, 1, 1, 40, 0, 0, 0});
         }},
        {"move a filtered one", [](Scene& s, Stage&) { s.shapes[2]->setY(s.shapes[2]->y() + 5); }},
        {"filters", [](Scene& s, Stage&) { s.shapes[0]->setFilters({glow(0xFF0000, 6.0, true)}); }},
        {"remove", [](Scene& s, Stage&) { s.layer->removeChild(s.shapes[1]); }},
        {"add", [](Scene& s, Stage&) { s.layer->addChild(blob(200, 20, 40, 0x00AA00)); }},
        {"reorder", [](Scene& s, Stage&) { s.layer->setChildIndex(s.shapes[0].get(), 3); }},
        {"redraw", [](Scene& s, Stage&) { s.shapes[5]->graphics().drawCircle(10, 10, 12); }},
        {"text", [](Scene& s, Stage&) { s.text->setText("Partly drawn"); }},
        {"pixels",
         [](Scene& s, Stage&) {
             // Writes to the buffer behind the bitmap's back: the region must be found although no
             // display object had a setter called.
             s.pixels->fillRect({2, 2, 8, 8}, 0xFFFFFF00);
         }},
        {"move the mask", [](Scene& s, Stage&) { s.mask->setX(s.mask->x() + 20); }},
        {"attach a subtree changed off the stage",
         [](Scene&, Stage& stage) {
             // Position and children are set while the holder has no parent, so at that time there
             // is no stage to damage. Attaching it has to bring in the whole subtree at its final
             // place: the inner shape lands at (155, 120).
             auto holder = std::make_shared<Sprite>();
             auto inner = blob(0, 0, 30, 0x4444FF);
             holder->addChild(inner);
             inner->setX(5);
             holder->setX(150);
             holder->setY(120);
             stage.addChild(holder);
         }},
    };
    test::TestRuntime rt;
    Stage& stage = rt.stage();
    Scene scene(stage);
    StageSurface partial;
    StageSurface full;
    // A new surface holds no earlier frame to build on, so this render must cover all 480 rows. It
    // also uses up the damage of building the scene, so that later regions come from the edits
    // alone.
    EXPECT_EQ(rowsOf(partial.render(stage)), StageHeight) << "the first render draws everything";
    EXPECT_TRUE(partial.render(stage).empty()) << "nothing changed";
    for (const Change& change : changes) {
        change.apply(scene, stage);
        const std::vector<Rectangle> region = partial.render(stage);
        full.renderFull(stage);
        // An empty region would mean the edit went unnoticed, and one of 480 rows that the surface
        // fell back to a full redraw. The latter would still pass the pixel comparison, so both
        // bounds are needed.
        EXPECT_FALSE(region.empty()) << change.what;
        EXPECT_LT(rowsOf(region), StageHeight) << change.what;
        EXPECT_EQ(firstDifference(partial, full), std::nullopt) << change.what;
        // The damage has to be used up by the render above, and drawing the stage on the other
        // surface must not count as a change of it.
        EXPECT_TRUE(partial.render(stage).empty()) << change.what << ": nothing changed since";
    }
}

// Moves a small marker over a scaled, turned bitmap, so that the bitmap is repainted inside many
// differently placed rectangles. Sampling must not depend on where the clip begins, or the
// repainted patch would differ from its surroundings.
TEST(StageSurface, ScaledAndRotatedBitmapsComeOutAsInAFullRedrawWhereverTheDamageCutsThem)
{
    auto noise = std::make_shared<BitmapData>(97, 61, true, 0);
    Sequence next{12345};
    for (int y = 0; y < noise->height(); ++y) {
        for (int x = 0; x < noise->width(); ++x) {
            // Neighbouring pixels of noise have unrelated colours, so a sample taken even slightly
            // off its place gives another value. The alpha byte is forced to 255 to keep the
            // picture opaque.
            noise->setPixel32(x, y, next() | 0xFF000000u);
        }
    }
    test::TestRuntime rt;
    Stage& stage = rt.stage();
    stage.setStageSize(StageWidth, StageHeight);
    auto picture = std::make_shared<Bitmap>(noise);
    stage.addChild(picture);
    // An outlined marker keeps passes on the scratch surface; a box, which any clip cuts alike, lets them be drawn
    // in place, clipped to the rectangle, unless the bitmap crosses its sides.
    auto box = std::make_shared<Shape>();
    box->graphics().beginFill(0xFF0000);
    // The sides of 6.3 and 5.7 leave the right and lower edges partly covering a pixel even when
    // the box stands at whole coordinates.
    box->graphics().drawRect(0, 0, 6.3, 5.7);
    box->graphics().endFill();
    StageSurface partial;
    StageSurface full;
    int compared = 0;
    for (const ShapePtr& marker : {blob(0, 0, 6, 0xFF0000), box}) {
        stage.addChild(marker);
        for (const bool smoothing : {false, true}) {
            picture->setSmoothing(smoothing);
            for (int placing = 0; placing < 12; ++placing) {
                // The remainder gives 0 to 99.99, so x falls between 20 and 119.99. The scales
                // below run from 0.7 to 3.699 and the angle from -180 to 179.99; dividing by a
                // double first is what lets the subtraction of 180 go negative.
                picture->setX(20 + next() % 10000 / 100.0);
                picture->setY(30 + next() % 10000 / 100.0);
                picture->setRotation(next() % 36000 / 100.0 - 180);
                picture->setScaleX(0.7 + next() % 3000 / 1000.0);
                picture->setScaleY(0.7 + next() % 3000 / 1000.0);
                // Uses up the damage of the new placing, so that in the steps below the marker
                // alone decides which rectangles are redrawn. When a marker was just swapped, this
                // also clears away the old one.
                partial.render(stage);
                for (int step = 0; step < 10; ++step) {
                    marker->setX(next() % StageWidth);
                    marker->setY(next() % StageHeight);
                    partial.render(stage);
                    full.renderFull(stage);
                    ++compared;
                    ASSERT_EQ(firstDifference(partial, full), std::nullopt)
                        << "smoothing " << smoothing << ", placing " << placing << ", step " << step;
                }
            }
        }
        stage.removeChild(marker);
    }
    // Two markers, two smoothing settings, twelve placings and ten steps make 480, so a loop that
    // ran short would not pass unnoticed. A failed ASSERT_EQ above leaves the test before this
    // line.
    EXPECT_EQ(compared, 480);
}

// A rounded box outlined with a translucent stroke, turned so that no edge runs along the axes.
ShapePtr outlinedBox(double rotation)
{
    auto shape = std::make_shared<Shape>();
    Graphics& g = shape->graphics();
    // A stroke of 5.5 reaches 2.75 to either side of the outline and, being translucent, lets the
    // fill show through its inner half; damage cut across it has to blend both in the same order
    // as a full redraw.
    g.lineStyle(5.5, 0x655A40, 0.86, CapsStyle::Round, JointStyle::Miter, 2.3);
    g.beginFill(0x555DCD, 0.51);
    g.drawRoundRect(0, 0, 70, 260, 8);
    g.endFill();
    shape->setX(170);
    shape->setY(60);
    shape->setRotation(rotation);
    return shape;
}

// Each subject is a kind of paint that could come out differently when clipped. A marker placed
// beneath it jumps about, which makes the surface repaint cut-out pieces of a subject that itself
// does not change.
TEST(StageSurface, WhereverTheDamageCutsAPaintItComesOutAsInAFullRedraw)
{
    struct Subject {
        const char* what;
        RenderQuality quality;
        // Puts the subject on the stage; returns the container the marker that damages the stage goes first in.
        std::function<DisplayObjectContainer&(Stage&)> place;
    };
    const Subject subjects[] = {
        {"a gradient turned in a box along the axes", RenderQuality::High,
         [](Stage& stage) -> DisplayObjectContainer& {
             auto shape = std::make_shared<Shape>();
             GradientStyle gradient;
             gradient.colors = {0x6DA735, 0x69728F};
             gradient.alphas = {1, 0.25};
             gradient.ratios = {0, 255};
             gradient.matrix = {0.071, 0.043, -0.029, 0.047, 17.1, 45.2};
             shape->graphics().beginGradientFill(gradient);
             shape->graphics().drawRect(10, -8, 32, 86);
             shape->graphics().endFill();
             // Scaling without turning keeps the box along the axes, from about (125.5, 125.4) to
             // (203.3, 334.3), while the gradient inside it is slanted. The edges are thus simple,
             // and a difference would come from the gradient.
             shape->setMatrix({2.43, 0, 0, 2.43, 101.2, 144.8});
             stage.addChild(shape);
             return stage;
         }},
        {"a blurred turned bitmap", RenderQuality::Best,
         [](Stage& stage) -> DisplayObjectContainer& {
             auto pixels = std::make_shared<BitmapData>(40, 50, true, 0);
             for (int y = 0; y < pixels->height(); ++y) {
                 for (int x = 0; x < pixels->width(); ++x) {
                     // A ramp with a colour that shifts along both axes. From row 14 on the sum
                     // needs more than 24 bits (14 * 0x130501 is 17450510, above 16777215) and
                     // spills into the alpha byte; OR with 0xFF000000 keeps that byte at 255 all
                     // the same.
                     pixels->setPixel32(x, y, 0xFF000000u | std::uint32_t(x * 0x0611 + y * 0x130501));
                 }
             }
             auto picture = std::make_shared<Bitmap>(pixels, PixelSnapping::Auto, true);
             picture->setMatrix({1.155, 1.592, -1.611, 1.169, 164.4, 155.6});
             auto blur = std::make_shared<BlurFilter>();
             blur->blurX = blur->blurY = 3.5;
             picture->setFilters({blur});
             stage.addChild(picture);
             return stage;
         }},
        {"a long translucent stroke", RenderQuality::High,
         [](Stage& stage) -> DisplayObjectContainer& {
             stage.addChild(outlinedBox(33));
             return stage;
         }},
        {"a turned radial gradient in a group that another child grows", RenderQuality::Low,
         [](Stage& stage) -> DisplayObjectContainer& {
             auto shape = std::make_shared<Shape>();
             GradientStyle gradient;
             gradient.type = GradientType::Radial;
             gradient.colors = {0xA590FB, 0xAE47B4};
             gradient.alphas = {1, 0.21};
             gradient.ratios = {0, 255};
             gradient.matrix = {0.0352, 0, 0, 0.0311, 13.8, 11.4};
             shape->graphics().beginGradientFill(gradient);
             shape->graphics().drawEllipse(-10, -12, 120, 110);
             shape->graphics().endFill();
             shape->setMatrix({0.904, 0.428, -0.428, 0.904, 201.7, 238.3});
             auto group = std::make_shared<Sprite>();
             group->setAlpha(0.88);
             group->addChild(shape);
             stage.addChild(group);
             // The marker goes into the group, not beside it, so moving it changes the extent of
             // what the group composes. The reference outlives the local pointer because the group
             // is now held by the stage.
             return *group;
         }},
        {"a translucent group whose first child comes and goes off the stage", RenderQuality::High,
         [](Stage& stage) -> DisplayObjectContainer& {
             auto group = std::make_shared<Sprite>();
             group->setAlpha(0.78);
             // At this angle the far end of the box points upwards: its corner at (0, 260) lies
             // about 202 above the origin, at y -142. Much of the group is thus outside the stage,
             // whose clipping comes on top of that of the damage.
             group->addChild(outlinedBox(-141));
             stage.addChild(group);
             return *group;
         }},
    };
    // One sequence serves all subjects in turn. A subject that fails stops early and draws fewer
    // numbers, so the subjects after it see other marker places than in a clean run; for the same
    // reason adding steps or subjects changes the places that follow.
    Sequence next{777, 8};
    for (const Subject& subject : subjects) {
        test::TestRuntime rt;
        Stage& stage = rt.stage();
        stage.setStageSize(StageWidth, StageHeight);
        stage.setQuality(subject.quality);
        DisplayObjectContainer& markerParent = subject.place(stage);
        auto marker = blob(0, 0, 6, 0xFF0000);
        // Index 0 puts the marker under the subject, so the subject is painted over each damaged
        // rectangle it touches.
        markerParent.addChildAt(marker, 0);
        StageSurface partial;
        StageSurface full;
        partial.render(stage);
        for (int step = 0; step < 60; ++step) {
            // Gives -40 to 359, so the marker of size 6 is sometimes wholly off the stage. The
            // cast comes before the subtraction because the remainder is unsigned: 10 - 40 would
            // wrap to 4294967266 instead of giving -30.
            marker->setX(double(next() % (StageWidth + 80)) - 40);
            marker->setY(double(next() % (StageHeight + 80)) - 40);
            partial.render(stage);
            full.renderFull(stage);
            const auto difference = firstDifference(partial, full);
            // ADD_FAILURE lets the test go on with the next subject, while the break keeps one
            // wrong pixel from being reported again at each remaining step.
            if (difference) {
                ADD_FAILURE() << subject.what << ", step " << step << ": differs at " << *difference;
                break;
            }
        }
    }
}

// Checks the shape of the damage and not just its amount: changes far apart get rectangles of
// their own, near ones share one, and a crowd of them is gathered into a single rectangle.
TEST(StageSurface, RedrawsAFewRectanglesAroundWhatChanged)
{
    test::TestRuntime rt;
    Stage& stage = rt.stage();
    Scene scene(stage);
    constexpr int Width = 960;
    // Replaces the size the scene has just set. The wider stage leaves room for dots 150 apart, in
    // six columns and four rows from (10, 10) to (760, 460).
    stage.setStageSize(Width, 640);
    std::vector<ShapePtr> dots;
    for (int i = 0; i < 24; ++i) {
        dots.push_back(blob(10.0 + (i % 6) * 150, 10.0 + (i / 6) * 150, 8, 0x00AA00));
        stage.addChild(dots.back());
    }
    // Dot 24 stands at (60, 30), next to dot 0 at (10, 10), to be the near neighbour in the case
    // of two close changes.
    dots.push_back(blob(60, 30, 8, 0x0000AA));
    stage.addChild(dots.back());
    StageSurface partial;
    StageSurface full;
    partial.render(stage);
    struct Case {
        const char* what;
        std::vector<int> moved;
        std::size_t rectangles;
    };
    // The indices pick dots by their place in the grid: 0 and 23 are opposite corners, 0 and 24
    // neighbours. Twelve dots moved at once are expected as eight rectangles, so some of them
    // share one. The cases run on one stage, and dot 0 moves a little further in three of them.
    for (const Case& c : {Case{"one", {5}, 1}, Case{"two far apart", {0, 23}, 2}, Case{"two close", {0, 24}, 1},
                          Case{"many", {0, 2, 4, 7, 9, 11, 12, 14, 16, 19, 21, 23}, 8}}) {
        for (const int i : c.moved) {
            dots[i]->setX(dots[i]->x() + 1.5);
        }
        const std::vector<Rectangle> region = partial.render(stage);
        full.renderFull(stage);
        EXPECT_EQ(region.size(), c.rectangles) << c.what;
        for (const Rectangle& r : region) {
            // With one or two dots moved a rectangle must be narrower than 120, an eighth of the
            // stage. That also holds for the joined pair, but would fail for a band as wide as the
            // stage.
            EXPECT_LT(r.width, c.moved.size() <= 2 ? Width / 8 : Width) << c.what;
        }
        EXPECT_EQ(firstDifference(partial, full), std::nullopt) << c.what;
    }
    // Seventy single-pixel specks in ten columns and seven rows, from (5, 5) to (860, 545). They
    // are added without a render in between, so one render has to deal with all of them.
    for (int i = 0; i < 70; ++i) {
        auto speck = std::make_shared<Shape>();
        speck->graphics().beginFill(0x000000);
        speck->graphics().drawRect(0, 0, 1, 1);
        speck->setX(5 + (i % 10) * 95);
        speck->setY(5 + (i / 10) * 90);
        stage.addChild(speck);
    }
    EXPECT_EQ(partial.render(stage).size(), 1u) << "a scattered crowd";
    full.renderFull(stage);
    EXPECT_EQ(firstDifference(partial, full), std::nullopt) << "a scattered crowd";
}

// Scenery over the whole stage: outlined stripes, many paths.
ShapePtr scenery(std::uint32_t rgb)
{
    auto shape = std::make_shared<Shape>();
    Graphics& g = shape->graphics();
    g.lineStyle(2, 0x202020, 1.0, CapsStyle::Round, JointStyle::Miter, 3.0);
    for (int i = 0; i < 12; ++i) {
        // Stripes begin 40 apart but end 45 below their start, so at the sides neighbours overlap
        // by 5 rows; with an alpha of 0.9 and a stroke on each, the order of the paths matters to
        // the result.
        g.beginFill(rgb + 0x0F * i, 0.9);
        g.moveTo(-10, 40.0 * i);
        g.curveTo(StageWidth / 2.0, 40.0 * i + 25, StageWidth + 10, 40.0 * i);
        g.lineTo(StageWidth + 10, 40.0 * i + 45);
        g.lineTo(-10, 40.0 * i + 45);
        g.endFill();
    }
    return shape;
}

// Nine opaque tiles over the whole stage: a still shape whose picture is opaque.
ShapePtr opaqueTiles()
{
    auto tiles = std::make_shared<Shape>();
    for (int i = 0; i < 9; ++i) {
        tiles->graphics().beginFill(0x224400 + 0x1A * i);
        // The tiles run from x -20 to 340 and from y -20 to 500, so their outer edges lie beyond
        // the stage. The inner ones fall on whole pixels, which leaves no partly covered pixel to
        // show what is beneath.
        tiles->graphics().drawRect(40.0 * i - 20, -20, 40, StageHeight + 40);
        tiles->graphics().endFill();
    }
    return tiles;
}

// Renders frames in which only `moving` changes (it steps to and fro), each checked against a full redraw.
void renderMovingFrames(Stage& stage, StageSurface& partial, DisplayObject& moving, std::uint64_t frames)
{
    for (std::uint64_t frame = 0; frame < frames; ++frame) {
        // Steps of 0.75 and -0.5 make each frame a real change while the object drifts just 0.25
        // in two frames, so long runs keep it near its place.
        moving.setX(moving.x() + (frame % 2 == 0 ? 0.75 : -0.5));
        partial.render(stage);
        // A new surface for each frame, so the reference carries over nothing from earlier frames.
        // A failed assertion leaves this function but not its caller, which goes on to its own
        // checks.
        StageSurface full;
        full.renderFull(stage);
        ASSERT_EQ(firstDifference(partial, full), std::nullopt) << "frame " << frame;
    }
}

// The stage drawn directly, with no picture.
std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> drawnDirectly(Stage& stage)
{
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, StageWidth, StageHeight), &cairo_surface_destroy);
    cairo_t* cr = cairo_create(surface.get());
    // An image surface starts out transparent, so white is painted first to stand for the stage's
    // background; without it the comparison would differ wherever the display list leaves the
    // stage bare.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    Renderer().render(stage, cr, Matrix{}, stage.quality());
    // The context is let go first, then the surface is flushed so that its memory holds the
    // finished drawing before the caller reads it. The returned pointer owns the surface and must
    // outlive the use of its pixels.
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
    return surface;
}

// The largest difference of a channel between the surface and the stage surface.
int largestStep(cairo_surface_t* surface, const StageSurface& stage)
{
    int largest = 0;
    for (int y = 0; y < stage.height(); ++y) {
        const auto* a = reinterpret_cast<const std::uint32_t*>(
            cairo_image_surface_get_data(surface) + std::size_t(y) * cairo_image_surface_get_stride(surface));
        const auto* b = reinterpret_cast<const std::uint32_t*>(stage.pixels() + std::size_t(y) * stage.stride());
        for (int x = 0; x < stage.width(); ++x) {
            for (int shift = 0; shift < 32; shift += 8) {
                largest = std::max(largest, std::abs(int((a[x] >> shift) & 0xFF) - int((b[x] >> shift) & 0xFF)));
            }
        }
    }
    return largest;
}

// Follows the life of one kept picture: none at first, one when the shape has stood still long
// enough, and a new one after a change that the picture itself holds. The counter of pictures
// drawn grows over the whole test, so later steps compare it with its value before the step.
TEST(StageSurface, AStillShapeOfManyPathsIsPaintedFromAPictureOnceSettledLookingTheSameThroughout)
{
    test::TestRuntime rt;
    Stage& stage = rt.stage();
    stage.setStageSize(StageWidth, StageHeight);
    auto holder = std::make_shared<Sprite>();
    stage.addChild(holder);
    ShapePtr back = scenery(0x336699);
    holder->addChild(back);
    ShapePtr dot = blob(100, 100, 40, 0xAA0000);
    stage.addChild(dot);
    StageSurface partial;
    partial.render(stage);
    const ShapeCache& kept = partial.renderer().keptShapes();
    // The render above counts as the first frame, so SettleFrames - 2 more leave the count one
    // short. The single render after the check is then the one in which the shape settles.
    renderMovingFrames(stage, partial, *dot, ShapeCache::SettleFrames - 2);
    EXPECT_EQ(kept.drawn(), 0u) << "drawn directly while it may still change";
    dot->setX(dot->x() + 0.75);
    EXPECT_EQ(rowsOf(partial.render(stage)), StageHeight) << "the frame it settles in redraws its area";
    EXPECT_EQ(kept.drawn(), 1u);
    // Painting by way of a picture rounds once more than drawing directly, so a difference of up
    // to 2 in a channel is allowed here, while partial and full redraws must agree exactly.
    EXPECT_LE(largestStep(drawnDirectly(stage).get(), partial), 2) << "a picture looks as the shape drawn directly";
    ColorTransform tint;
    tint.redMultiplier = 0.5;
    tint.greenOffset = 20;
    struct Step {
        const char* what;
        std::function<void()> apply;
        // How many pictures may be drawn anew after the step: 1 if it alters what the picture
        // holds, 0 if the old one can still be used.
        std::size_t pictures;
    };
    const Step steps[] = {
        {"something else moves", [&] { dot->setX(130.4); }, 0},
        {"its drawing", [&] { back->graphics().lineTo(5, 5); }, 1},
        {"its position", [&] { back->setX(0.3); }, 1},
        {"its parent's scale", [&] { holder->setScaleY(0.97); }, 1},
        {"its colour", [&] { back->setColorTransform(tint); }, 1},
        {"its parent's alpha, which the picture does not hold", [&] { holder->setAlpha(0.6); }, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const std::size_t drawnBefore = kept.drawn();
        step.apply();
        // Enough frames for a changed shape to settle again. The dot's movement in them gives each
        // frame something to redraw over the scenery.
        renderMovingFrames(stage, partial, *dot, ShapeCache::SettleFrames + 1);
        EXPECT_EQ(kept.drawn() - drawnBefore, step.pictures);
    }
}

TEST(StageSurface, AnOpaquePictureOverTheWholeStageIsCopiedAsDrawn)
{
    test::TestRuntime rt;
    Stage& stage = rt.stage();
    stage.setStageSize(StageWidth, StageHeight);
    stage.addChild(blob(40, 30, 120, 0x88CCEE));
    stage.addChild(opaqueTiles());
    // Half transparent and moving over the tiles, so each frame has to bring back the tiles
    // beneath before blending the dot on them; the blob below the tiles must stay hidden.
    ShapePtr dot = blob(90, 190, 140, 0xAA0000);
    dot->setAlpha(0.5);
    stage.addChild(dot);
    StageSurface partial;
    partial.render(stage);
    renderMovingFrames(stage, partial, *dot, ShapeCache::SettleFrames + 3);
    EXPECT_EQ(partial.renderer().keptShapes().drawn(), 1u);
    EXPECT_LE(largestStep(drawnDirectly(stage).get(), partial), 2);
}

TEST(StageSurface, PicturesPaintedOneOverAnotherBecomeOneBackdropThatLooksAsPaintingThemInTurn)
{
    test::TestRuntime rt;
    Stage& stage = rt.stage();
    stage.setStageSize(StageWidth, StageHeight);
    stage.addChild(opaqueTiles());
    auto badge = std::make_shared<Shape>();
    for (int i = 0; i < 8; ++i) {
        badge->graphics().beginFill(0xEEAA00 + 0x11 * i, 0.6);
        // The circles share their right edge at x 200 and shrink towards it, so all eight lie
        // within the first one: 100 by 100 pixels around (150, 200). The limit on the backdrop's
        // size further down rests on this.
        badge->graphics().drawCircle(150 + 4 * i, 200 + 3 * i, 50 - 4 * i);
        badge->graphics().endFill();
    }
    stage.addChild(badge);
    auto ring = std::make_shared<Shape>();
    ring->graphics().lineStyle(6, 0xFFFFFF, 0.7);
    ring->graphics().drawCircle(0, 0, 60);
    // With a radius of 60 around (165, 212) the ring crosses the badge, so redrawing it makes a
    // pass paint both the tiles and the badge.
    ring->setX(165);
    ring->setY(212);
    stage.addChild(ring);
    StageSurface partial;
    partial.render(stage);
    const Backdrops& backdrops = partial.renderer().backdrops();
    auto pulse = [&](int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            const double scale = 1.0 + 0.02 * (frame % 8);
            ring->setScaleX(scale);
            ring->setScaleY(scale);
            partial.render(stage);
            StageSurface full;
            full.renderFull(stage);
            ASSERT_EQ(firstDifference(partial, full), std::nullopt) << "frame " << frame;
        }
    };
    pulse(ShapeCache::SettleFrames + 4);
    EXPECT_GT(backdrops.bytes(), 0u) << "the tiles and the badge over them";
    // The badge's 100 pixels and a margin of 10 each way, at 4 bytes a pixel, make 48400 bytes. A
    // backdrop for the whole stage would take 614400, so this shows it is kept just where the two
    // pictures overlap.
    EXPECT_LE(backdrops.bytes(), std::size_t(110 * 110 * 4)) << "as large as the badge";
    // Here the ring, at most about 72 from centre to outer edge when scaled, stays below y 328 and
    // so clear of the badge, which ends at 250. The first frame still has to restore the place it
    // left; the next ones touch the tiles alone.
    ring->setX(40);
    ring->setY(400);
    pulse(3);
    EXPECT_EQ(backdrops.bytes(), 0u) << "gone once no pass paints the two";
}

TEST(StageSurface, AnUnantialiasedTranslucentStrokeIsStrokedOnceForEachPlaceItComesBackTo)
{
    test::TestRuntime rt;
    Stage& stage = rt.stage();
    stage.setStageSize(StageWidth, StageHeight);
    stage.setQuality(RenderQuality::Low);
    stage.addChild(blob(-40, -30, 420, 0x88CCEE));
    auto ring = std::make_shared<Shape>();
    // Clears the old drawing first, so the ring is replaced and not added to. The extra line to
    // the centre stays inside the circle: it makes another drawing with the same extent, and the
    // byte counts before and after can be compared.
    auto drawRing = [&](double radius, bool throughTheMiddle = false) {
        ring->graphics().clear();
        ring->graphics().lineStyle(6, 0xFFFFFF, 0.6, CapsStyle::Round, JointStyle::Miter, 4);
        ring->graphics().drawCircle(0, 0, radius);
        if (throughTheMiddle) {
            ring->graphics().lineTo(0, 0);
        }
        ring->graphics().lineTo(radius * 1.3, 0);
    };
    drawRing(60);
    ring->setX(160);
    ring->setY(240);
    stage.addChild(ring);
    StageSurface partial;
    partial.render(stage);
    const StrokeMasks& masks = partial.renderer().strokeMasks();
    auto pulse = [&](int frames, int places, double step = 0.03) {
        for (int frame = 0; frame < frames; ++frame) {
            // The scale repeats after `places` frames: with 5 and 0.03 it runs 1.0, 1.03, 1.06,
            // 1.09, 1.12 and starts over. The alpha repeats after 7, so a place comes back with
            // another alpha, and the count of bytes shows that a mask does not depend on it.
            const double scale = 1.0 + step * (frame % places);
            ring->setScaleX(scale);
            ring->setScaleY(scale);
            ring->setAlpha(1.0 - 0.05 * (frame % 7));
            partial.render(stage);
            StageSurface full;
            full.renderFull(stage);
            ASSERT_EQ(firstDifference(partial, full), std::nullopt) << "frame " << frame;
        }
    };
    pulse(5, 5);
    const std::size_t fivePlaces = masks.bytes();
    EXPECT_GT(fivePlaces, 0u);
    pulse(20, 5);
    EXPECT_EQ(masks.bytes(), fivePlaces) << "stroked once for each place";
    drawRing(60, true);
    pulse(10, 5);
    // The masks of the first drawing are still kept beside those of the second, five places each,
    // hence exactly twice the bytes.
    EXPECT_EQ(masks.bytes(), 2 * fivePlaces) << "another drawing over the same area stroked anew";
    drawRing(110);
    // As many places as frames, growing from 1.0 to 1.476, so no mask is used again and memory
    // would keep rising if it were not capped.
    pulse(120, 120, 0.004);
    EXPECT_LE(masks.bytes(), StrokeMasks::CapBytes);
}

// Five layers as large as the stage compete for a limited memory. The ones left without a picture
// are still drawn, and the frame comparisons show that the mix looks right.
TEST(StageSurface, PicturesHoldAtMostTwoStagesAndGoWhenNoLongerPainted)
{
    test::TestRuntime rt;
    Stage& stage = rt.stage();
    stage.setStageSize(StageWidth, StageHeight);
    auto layers = std::make_shared<Sprite>();
    stage.addChild(layers);
    for (int i = 0; i < 5; ++i) {
        ShapePtr layer = scenery(0x102030 * (i + 1));
        layer->setAlpha(0.5);
        layer->setY(i * 3.5);
        layers->addChild(layer);
    }
    ShapePtr dot = blob(100, 100, 40, 0xAA0000);
    stage.addChild(dot);
    StageSurface partial;
    partial.render(stage);
    renderMovingFrames(stage, partial, *dot, ShapeCache::SettleFrames + 3);
    const ShapeCache& kept = partial.renderer().keptShapes();
    EXPECT_EQ(kept.drawn(), 2u) << "as many as fit, each drawn once";
    EXPECT_GT(kept.bytes(), 0u);
    // A stage picture takes 320 * 480 * 4 = 614400 bytes; the limit is a number of such stages.
    EXPECT_LE(kept.bytes(), std::size_t(Renderer::KeptPictureStages) * StageWidth * StageHeight * 4);
    // The local pointer still holds the layers, so the shapes live on. Their pictures must
    // therefore go because they are no longer painted, not because the shapes are destroyed.
    stage.removeChild(layers);
    renderMovingFrames(stage, partial, *dot, ShapeCache::UnusedRenders + 1);
    EXPECT_EQ(kept.bytes(), 0u);
}

TEST(StageSurface, AStillShapeShowsAsItsPictureEvenWhenThePicturesDoNotAllFit)
{
    test::TestRuntime rt;
    Stage& stage = rt.stage();
    stage.setStageSize(StageWidth, StageHeight);
    // Four layers of 0.6 stages each, two on the left and two on the right: a full render keeps three.
    for (int i = 0; i < 4; ++i) {
        ShapePtr layer = scenery(0x203040 * (i + 1));
        // The drawing spans x -10 to 330, so scaled by 0.55 it covers -5.5 to 181.5, and the
        // layers moved by 133 cover 127.5 to 314.5. The dot at 20 thus touches just the left pair,
        // and at 250 just the right one.
        layer->setScaleX(0.55);
        layer->setX(i % 2 == 0 ? 0 : 133);
        stage.addChild(layer);
    }
    ShapePtr dot = blob(20, 100, 40, 0xAA0000);
    stage.addChild(dot);
    StageSurface partial;
    partial.render(stage);
    // Only the left ones are painted while the dot moves there; then the right ones are, whose pictures now fit.
    renderMovingFrames(stage, partial, *dot, ShapeCache::SettleFrames + 3);
    dot->setX(250);
    renderMovingFrames(stage, partial, *dot, 4);
    EXPECT_LE(partial.renderer().keptShapes().bytes(),
              std::size_t(Renderer::KeptPictureStages) * StageWidth * StageHeight * 4);
}

// Puts a large fill across the small damaged squares of a plain marker and demands the exact
// pixels of a full redraw for axis-aligned, turned, curved and slanted edges alike. Which way a
// pass was drawn is not looked at, just its result.
TEST(StageSurface, OnlyFillsAlongTheAxesMayCrossAPassDrawnInPlace)
{
    struct Crossing {
        const char* what;
        std::function<ShapePtr()> make;
    };
    auto filled = [](std::function<void(Graphics&)> draw, double rotation) {
        auto shape = std::make_shared<Shape>();
        shape->graphics().beginFill(0x3377AA, 0.8);
        draw(shape->graphics());
        shape->graphics().endFill();
        shape->setRotation(rotation);
        return shape;
    };
    const Crossing crossings[] = {
        {"boxes at fractional places",
         [&] { return filled([](Graphics& g) { g.drawRect(10.3, 20.6, 290.2, 400.1); }, 0); }},
        {"a box turned", [&] { return filled([](Graphics& g) { g.drawRect(60, -40, 300, 200); }, 21); }},
        {"an ellipse", [&] { return filled([](Graphics& g) { g.drawEllipse(-20, 30, 330, 380); }, 0); }},
        {"a slanted line",
         [&] {
             return filled(
                 [](Graphics& g) {
                     g.moveTo(0, 0);
                     // The upper edge falls 37 pixels over a width of 320, so the covered share of
                     // its pixels changes a little from column to column, while the other sides
                     // run along the axes.
                     g.lineTo(StageWidth, 37);
                     g.lineTo(StageWidth, 300);
                     g.lineTo(0, 300);
                 },
                 0);
         }},
    };
    Sequence next{777, 8};
    for (const Crossing& crossing : crossings) {
        test::TestRuntime rt;
        Stage& stage = rt.stage();
        stage.setStageSize(StageWidth, StageHeight);
        stage.addChild(crossing.make());
        auto marker = std::make_shared<Shape>();
        marker->graphics().beginFill(0xFF0000);
        // A square of whole pixels set at whole coordinates has no partly covered edge, so the
        // edges that may go wrong are those of the shape beneath it.
        marker->graphics().drawRect(0, 0, 6, 6);
        marker->graphics().endFill();
        stage.addChild(marker);
        StageSurface partial;
        StageSurface full;
        partial.render(stage);
        for (int step = 0; step < 40; ++step) {
            marker->setX(next() % StageWidth);
            marker->setY(next() % StageHeight);
            partial.render(stage);
            full.renderFull(stage);
            ASSERT_EQ(firstDifference(partial, full), std::nullopt) << crossing.what << ", step " << step;
        }
    }
}

// A translucent sprite whose subtree makes one paint takes its alpha into that paint's colours, which rounds the
// paint's antialiased edges otherwise than a group does: when a change far from the paint makes the subtree one
// paint or more than one, the paint is drawn anew.
TEST(StageSurface, ATranslucentSubtreeThatComesToMakeOnePaintOrMoreIsDrawnAnew)
{
    test::TestRuntime rt;
    Stage& stage = rt.stage();
    stage.setStageSize(StageWidth, StageHeight);
    auto layer = std::make_shared<Sprite>();
    layer->setAlpha(0.5);
    stage.addChild(layer);
    auto disc = std::make_shared<Shape>();
    disc->graphics().beginFill(0xEE7722);
    disc->graphics().drawCircle(60, 60, 40);
    disc->graphics().endFill();
    layer->addChild(disc);
    auto holder = std::make_shared<Sprite>();
    layer->addChild(holder);
    auto far = std::make_shared<Shape>();
    auto drawFar = [&] {
        far->graphics().beginFill(0x2255AA);
        // Far from the disc, which ends near (100, 100). Damage around this square does not reach
        // the disc, so the disc is redrawn in a step below just if the change in the group's
        // paints is noticed.
        far->graphics().drawRect(250, 420, 30, 30);
        far->graphics().endFill();
    };
    drawFar();
    holder->addChild(far);
    StageSurface partial;
    partial.render(stage);
    struct Step {
        const char* what;
        std::function<void()> apply;
    };
    // The steps run on one scene and come in pairs that undo each other, so the subtree goes from
    // two paints to one and back by different means: visibility, alpha, a hidden parent, removal
    // and an emptied drawing.
    const Step steps[] = {
        {"the far paint hidden", [&] { far->setVisible(false); }},
        {"shown again", [&] { far->setVisible(true); }},
        {"its alpha 0", [&] { far->setAlpha(0); }},
        {"its alpha back", [&] { far->setAlpha(1); }},
        {"its holder hidden", [&] { holder->setVisible(false); }},
        {"its holder shown", [&] { holder->setVisible(true); }},
        {"removed", [&] { holder->removeChild(far); }},
        {"added again", [&] { holder->addChild(far); }},
        {"cleared", [&] { far->graphics().clear(); }},
        {"drawn again", drawFar},
        {"a second path beside the disc", [&] { disc->graphics().drawRect(200, 440, 10, 10); }},
    };
    for (const Step& step : steps) {
        step.apply();
        partial.render(stage);
        StageSurface full;
        full.renderFull(stage);
        EXPECT_EQ(firstDifference(partial, full), std::nullopt) << step.what;
    }
}

// Draws around its own origin, so x and y are the centre, whereas a blob is placed by the start of
// its path.
ShapePtr disc(double x, double y, double radius, std::uint32_t rgb)
{
    auto shape = std::make_shared<Shape>();
    shape->graphics().beginFill(rgb);
    shape->graphics().drawCircle(0, 0, radius);
    shape->graphics().endFill();
    shape->setX(x);
    shape->setY(y);
    return shape;
}

// A sprite masked by a disc held two sprites down from the stage, each with a transform of its own, and a second
// mask, a shape drawn elsewhere and a spare sprite to move things into.
struct MaskScene {
    explicit MaskScene(Stage& stage)
    {
        stage.setStageSize(StageWidth, StageHeight);
        stage.addChild(blob(200, 360, 90, 0x88CCEE));
        masked = std::make_shared<Sprite>();
        masked->addChild(blob(20, 20, 110, 0xCC6633));
        masked->addChild(blob(70, 90, 80, 0x3366CC));
        masked->setX(40);
        masked->setY(60);
        stage.addChild(masked);
        outer = std::make_shared<Sprite>();
        outer->setX(30);
        outer->setY(40);
        outer->setScaleX(1.2);
        stage.addChild(outer);
        holder = std::make_shared<Sprite>();
        holder->setX(10);
        holder->setY(-20);
        holder->setRotation(10);
        outer->addChild(holder);
        mask = disc(80, 100, 45, 0);
        holder->addChild(mask);
        // The mask sits in another branch than the sprite it masks, so a change to outer or holder
        // alters what masked shows although nothing in masked's own branch was touched.
        masked->setMask(mask);
        spare = std::make_shared<Sprite>();
        spare->setX(-25);
        spare->setY(30);
        stage.addChild(spare);
        elsewhere = disc(250, 80, 40, 0x22AA44);
        stage.addChild(elsewhere);
        // Not put on the display list. It waits to be set as a mask by a case, which tests masks
        // without a parent as well.
        outerMask = disc(120, 150, 70, 0);
    }

    SpritePtr masked;
    SpritePtr outer;
    SpritePtr holder;
    ShapePtr mask;
    SpritePtr spare;
    ShapePtr elsewhere;
    ShapePtr outerMask;
    // Null until a case makes a sprite for it. Kept in the scene because one step creates the
    // sprite and a later one lets it go.
    SpritePtr loose;
};

// Whatever changes the mask's place on the stage, its shape, or what is masked by what, each frame drawn partly is
// a full redraw: a mask draws through every ancestor's transform, on the display list or off it.
TEST(StageSurface, WhatAMaskShowsIsRedrawnWheneverItChanges)
{
    struct Case {
        const char* what;
        // Each step is rendered and compared before the next runs. Where there are two, the first
        // prepares a state, such as a mask off the display list, and the second makes the change
        // that must be noticed in it.
        std::vector<std::function<void(MaskScene&)>> steps;
    };
    const Case cases[] = {
        {"the mask moved", {[](MaskScene& s) { s.mask->setX(95); }}},
        {"the mask scaled", {[](MaskScene& s) { s.mask->setScaleY(0.6); }}},
        {"the mask redrawn", {[](MaskScene& s) { s.mask->graphics().drawRect(-60, -10, 120, 20); }}},
        {"the mask hidden", {[](MaskScene& s) { s.mask->setVisible(false); }}},
        {"the mask taken off the display list", {[](MaskScene& s) { s.holder->removeChild(s.mask.get()); }}},
        {"the branch holding the mask taken off it", {[](MaskScene& s) { s.outer->removeChild(s.holder.get()); }}},
        {"the mask reparented", {[](MaskScene& s) { s.spare->addChild(s.mask); }}},
        {"the mask's holder moved", {[](MaskScene& s) { s.holder->setX(40); }}},
        {"the mask's hidden holder moved",
         {[](MaskScene& s) { s.holder->setVisible(false); }, [](MaskScene& s) { s.holder->setY(15); }}},
        {"an ancestor of the mask turned", {[](MaskScene& s) { s.outer->setRotation(-12); }}},
        {"the mask's holder moved off the display list",
         {[](MaskScene& s) { s.outer->removeChild(s.holder.get()); }, [](MaskScene& s) { s.holder->setX(-30); }}},
        {"a parent of the mask off the display list let go",
         {[](MaskScene& s) {
              s.loose = std::make_shared<Sprite>();
              s.loose->setX(50);
              // Moves the mask under a parent that is not on the stage but shifts it by 50. The
              // next step lets go of this parent without calling a setter on the mask, and the
              // redraw must still match.
              s.loose->addChild(s.mask);
          },
          [](MaskScene& s) { s.loose.reset(); }}},
        {"the mask cleared", {[](MaskScene& s) { s.masked->setMask(nullptr); }}},
        {"another mask set", {[](MaskScene& s) { s.masked->setMask(s.outerMask); }}},
        {"the masked object reparented", {[](MaskScene& s) { s.spare->addChild(s.masked); }}},
        {"the mask masked and its own mask moved",
         {[](MaskScene& s) { s.mask->setMask(s.outerMask); }, [](MaskScene& s) { s.outerMask->setX(60); }}},
        {"a child of the mask moved",
         {[](MaskScene& s) { s.holder->addChild(disc(-40, 30, 30, 0)); },
          [](MaskScene& s) { s.masked->setMask(s.holder); }, [](MaskScene& s) { s.holder->getChildAt(1)->setX(-10); }}},
        {"a shape drawn elsewhere made the mask, then moved",
         {[](MaskScene& s) { s.masked->setMask(s.elsewhere); }, [](MaskScene& s) { s.elsewhere->setY(130); }}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestRuntime rt;
        Stage& stage = rt.stage();
        // A new stage for each case, since the steps take the display list apart and the next case
        // needs it whole.
        MaskScene scene(stage);
        StageSurface partial;
        partial.render(stage);
        for (std::size_t step = 0; step < c.steps.size(); ++step) {
            c.steps[step](scene);
            partial.render(stage);
            StageSurface full;
            full.renderFull(stage);
            EXPECT_EQ(firstDifference(partial, full), std::nullopt) << "step " << step;
        }
    }
}

// Assigning what is already there must leave no damage behind, or objects that set their position
// each frame would be redrawn without need.
TEST(StageSurface, SettingASameValueIsNoChange)
{
    test::TestRuntime rt;
    Stage& stage = rt.stage();
    Scene scene(stage);
    StageSurface surface;
    surface.render(stage);
    scene.shapes[0]->setX(scene.shapes[0]->x());
    scene.shapes[0]->setAlpha(scene.shapes[0]->alpha());
    scene.shapes[0]->setVisible(true);
    scene.shapes[0]->setMatrix(scene.shapes[0]->matrix());
    // This shape was the last one added to the layer, so adding it again leaves it on top and the
    // order of the children as it was.
    scene.layer->addChild(scene.shapes.back());
    EXPECT_TRUE(surface.render(stage).empty());
}

TEST(StageSurface, FullRedrawsWhenForcedOrWhenTheStageChanges)
{
    test::TestRuntime rt;
    Stage& stage = rt.stage();
    Scene scene(stage);
    StageSurface surface;
    surface.render(stage);
    // Quality changes how edges are drawn all over the stage, so the old pixels cannot be mixed
    // with new ones and all rows must be redrawn.
    stage.setQuality(RenderQuality::Low);
    EXPECT_EQ(rowsOf(surface.render(stage)), StageHeight);
    stage.setStageSize(StageWidth, StageHeight + 10);
    EXPECT_EQ(rowsOf(surface.render(stage)), StageHeight + 10);
    EXPECT_EQ(surface.height(), StageHeight + 10);
    surface.invalidate();
    EXPECT_EQ(rowsOf(surface.render(stage)), StageHeight + 10);
    // The render before this has used up all damage, so the full height below can come from the
    // setting alone.
    surface.setAlwaysFull(true);
    EXPECT_EQ(rowsOf(surface.render(stage)), StageHeight + 10) << "forced, even with nothing changed";
}

TEST(StageSurface, AFrameThatPutsCairoInAnErrorStateDoesNotOutliveIt)
{
    test::TestRuntime rt;
    Stage& stage = rt.stage();
    Scene scene(stage);
    StageSurface surface;
    StageSurface reference;
    surface.render(stage);
    const ShapePtr faulty = failingShape();
    stage.addChild(faulty);
    // An error in cairo sticks to the surface and later drawing on it has no effect. The frame
    // therefore has to be drawn again in full on a new surface, as the earlier pixels are lost
    // with the old one.
    EXPECT_EQ(rowsOf(surface.render(stage)), StageHeight) << "drawn again whole";
    EXPECT_TRUE(rt.logContains("drawing the stage failed")) << "logged";
    EXPECT_EQ(cairo_surface_status(surface.surface()), CAIRO_STATUS_SUCCESS) << "a new surface";
    stage.removeChild(faulty);
    scene.shapes[0]->setX(scene.shapes[0]->x() + 1);
    // Emptied so that the check below sees messages from the next frame alone and not the one
    // already expected from the failure.
    rt.clearLog();
    surface.render(stage);
    reference.renderFull(stage);
    EXPECT_FALSE(rt.logContains("drawing the stage failed"));
    EXPECT_EQ(firstDifference(surface, reference), std::nullopt);
}

// Memory for a stage image with longer rows than the stage's and a guard all around, as a window's framebuffer.
struct GivenMemory {
    // 1376 bytes: 1280 for the 320 pixels and 96 of padding. Code that took the row length from
    // the width would shift the picture and write over the guard.
    static constexpr int Stride = StageWidth * 4 + 96;
    // 2792 bytes, two whole rows and 40 bytes more, so the image begins neither at the start of
    // the block nor at the start of a row in it. It stays a multiple of 4, as whole pixels need.
    static constexpr int Offset = 2 * Stride + 40;
    static constexpr unsigned char Guard = 0xA5;
    GivenMemory()
        : bytes(std::size_t(Offset) + std::size_t(Stride) * (StageHeight + 2), Guard)
    {
    }
    // Points into the vector, so the object has to outlive a surface that draws there.
    unsigned char* pixels() { return bytes.data() + Offset; }
    // Whether every byte outside the stage's rows is still the guard.
    bool guardsKept() const
    {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const bool before = i < std::size_t(Offset);
            // For the bytes in front of the image the unsigned subtraction wraps, but `before`
            // then keeps the result out of `inside`. Byte 2792 is the first pixel's and may
            // change; byte 4072, 1280 further on, is the first of the padding and must still be
            // the guard.
            const std::size_t inRow = (i - Offset) % Stride;
            const bool inside = !before && (i - Offset) / Stride < StageHeight && inRow < StageWidth * 4;
            if (!inside && bytes[i] != Guard) {
                return false;
            }
        }
        return true;
    }
    std::vector<unsigned char> bytes;
};

TEST(StageSurface, OverGivenMemoryRendersAndRecoversLikeOverItsOwn)
{
    test::TestRuntime rt;
    Stage& stage = rt.stage();
    Scene scene(stage);
    // Declared before the surface that draws into it, so it is destroyed after that surface.
    GivenMemory memory;
    StageSurface given;
    StageSurface own;
    given.drawInto(memory.pixels(), GivenMemory::Stride, StageWidth, StageHeight);
    EXPECT_EQ(rowsOf(given.render(stage)), StageHeight);
    EXPECT_EQ(given.pixels(), memory.pixels());
    EXPECT_EQ(given.stride(), GivenMemory::Stride);
    scene.shapes[0]->setX(scene.shapes[0]->x() + 3.3);
    scene.text->setText("Partly drawn");
    // Memory owned by someone else must not cost the partial redraw: the earlier frame is still in
    // it and can be built on.
    EXPECT_LT(rowsOf(given.render(stage)), StageHeight);
    own.renderFull(stage);
    EXPECT_EQ(firstDifference(given, own), std::nullopt) << "partly redrawn";

    const ShapePtr faulty = failingShape();
    stage.addChild(faulty);
    EXPECT_EQ(rowsOf(given.render(stage)), StageHeight) << "drawn again whole";
    EXPECT_TRUE(rt.logContains("drawing the stage failed"));
    // The surface is made anew after the failure, but the picture has to stay where the caller
    // reads it, not move to memory of the surface's own.
    EXPECT_EQ(given.pixels(), memory.pixels()) << "a new surface over the same memory";
    stage.removeChild(faulty);
    scene.shapes[1]->setAlpha(0.4);
    given.render(stage);
    own.renderFull(stage);
    EXPECT_EQ(firstDifference(given, own), std::nullopt) << "after the fault";
    EXPECT_TRUE(memory.guardsKept());

    const test::TempFolder folder("stage-surface");
    const std::filesystem::path png = folder.path() / "stage.png";
    ASSERT_TRUE(given.writePng(png));
    // Reading the file back shows that it holds a picture of 320 pixels a row and not the 344 that
    // the stride would make. The raw surface has no owner, so it is destroyed by hand below.
    cairo_surface_t* read = cairo_image_surface_create_from_png(png.string().c_str());
    EXPECT_EQ(cairo_image_surface_get_width(read), StageWidth);
    cairo_surface_destroy(read);

    struct Move {
        const char* what;
        unsigned char* pixels;
        int width;
    };
    // Declared after `given` and so destroyed before it. The last move takes the surface back to
    // its own memory, so that it no longer refers to this block by then; keep that case last.
    GivenMemory other;
    for (const Move& move : {Move{"other memory", other.pixels(), StageWidth},
                             Move{"of another size: its own memory", other.pixels(), StageWidth - 1},
                             Move{"its own memory", nullptr, 0}}) {
        given.drawInto(move.pixels, GivenMemory::Stride, move.width, StageHeight);
        EXPECT_EQ(rowsOf(given.render(stage)), StageHeight) << move.what;
        // The given memory is used just when its size is that of the stage: at a width of 320 the
        // pointers are equal, at 319 or with a null pointer the surface must use its own.
        EXPECT_EQ(given.pixels() == other.pixels(), move.width == StageWidth) << move.what;
        // Nothing on the stage has changed since `own` was last drawn, so it still serves as the
        // reference for each move.
        EXPECT_EQ(firstDifference(given, own), std::nullopt) << move.what;
    }
    EXPECT_TRUE(memory.guardsKept());
    EXPECT_TRUE(other.guardsKept());
}

} // namespace
} // namespace pf
