/*
 * Compares two ways of drawing the same randomly changing stage: a surface that renders in part
 * and one that renders in full must hold equal pixels after each frame. SceneDice supplies the
 * random choices, RandomScene builds a display list and changes it step by step, and
 * firstDifference scans the two surfaces. A seed and the masks flag decide a whole run, so a
 * failure can be repeated from the seed in its message. Adding, removing or reordering draws
 * changes the scene behind a seed, and the picked seeds would then no longer show what they were
 * picked for.
 */
#include "platform/display/ColorTransform.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/frontend/StageSurface.hpp"
#include "platform/graphics/Bitmap.hpp"
#include "platform/graphics/BitmapData.hpp"
#include "platform/graphics/BlurFilter.hpp"
#include "tests/support/TestRuntime.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace pf {
namespace {

// Draws of a seeded generator.
class SceneDice {
public:
    explicit SceneDice(std::uint32_t seed)
        : m_rng(seed)
    {
    }

    // The upper bound is excluded here but included in integer() below: integer(0, 2) can give 0,
    // 1 or 2.
    double real(double low, double high) { return std::uniform_real_distribution<double>(low, high)(m_rng); }
    int integer(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_rng); }
    // The draw runs from 0 up to but not including 1, so a p of 0 is never true and a p of 1
    // always is.
    bool chance(double p) { return real(0, 1) < p; }
    std::uint32_t colour() { return static_cast<std::uint32_t>(integer(0, 0xFFFFFF)); }

private:
    std::mt19937 m_rng;
};

void drawRandomPath(SceneDice& dice, Graphics& g)
{
    // Line and fill are chosen separately, so about 9 in 100 calls (0.3 x 0.3) set neither.
    if (dice.chance(0.7)) {
        g.lineStyle(dice.chance(0.2) ? 0.0 : dice.real(0.5, 9), dice.colour(),
                    dice.chance(0.5) ? 1.0 : dice.real(0.2, 1), static_cast<CapsStyle>(dice.integer(0, 2)),
                    static_cast<JointStyle>(dice.integer(0, 2)), dice.real(1, 6));
    }
    const bool filled = dice.chance(0.7);
    if (filled) {
        if (dice.chance(0.2)) {
            GradientStyle gradient;
            gradient.type = dice.chance(0.5) ? GradientType::Linear : GradientType::Radial;
            gradient.colors = {dice.colour(), dice.colour()};
            gradient.alphas = {1, dice.real(0, 1)};
            gradient.ratios = {0, 255};
            gradient.matrix = {dice.real(0.02, 0.1), 0, 0, dice.real(0.02, 0.1), dice.real(0, 60), dice.real(0, 60)};
            g.beginGradientFill(gradient);
        } else {
            g.beginFill(dice.colour(), dice.chance(0.5) ? 1.0 : dice.real(0.1, 1));
        }
    }
    // Values 3 and 4 both reach default, so a free path comes up twice as often as any one of the
    // ready shapes.
    switch (dice.integer(0, 4)) {
    case 0:
        // Negative starting points let a drawing reach left of and above the object's origin.
        g.drawRect(dice.real(-20, 40), dice.real(-20, 40), dice.real(1, 120), dice.real(1, 120));
        break;
    case 1:
        g.drawCircle(dice.real(-20, 40), dice.real(-20, 40), dice.real(1, 60));
        break;
    case 2:
        g.drawRoundRect(dice.real(-20, 40), dice.real(-20, 40), dice.real(5, 120), dice.real(5, 120), dice.real(2, 30));
        break;
    default: {
        g.moveTo(dice.real(-20, 80), dice.real(-20, 80));
        const int pieces = dice.integer(1, 6);
        for (int i = 0; i < pieces; ++i) {
            switch (dice.integer(0, 2)) {
            case 0:
                g.lineTo(dice.real(-20, 120), dice.real(-20, 120));
                break;
            case 1:
                // Control points range from -40 to 140 and end points from -20 to 120, so a curve
                // can bulge past the points it joins.
                g.curveTo(dice.real(-40, 140), dice.real(-40, 140), dice.real(-20, 120), dice.real(-20, 120));
                break;
            default:
                g.cubicCurveTo(dice.real(-40, 140), dice.real(-40, 140), dice.real(-40, 140), dice.real(-40, 140),
                               dice.real(-20, 120), dice.real(-20, 120));
                break;
            }
        }
        break;
    }
    }
    if (filled) {
        g.endFill();
    }
}

ShapePtr randomShape(SceneDice& dice)
{
    auto shape = std::make_shared<Shape>();
    const int paths = dice.chance(0.3) ? dice.integer(3, 8) : dice.integer(1, 2);
    for (int i = 0; i < paths; ++i) {
        drawRandomPath(dice, shape->graphics());
    }
    return shape;
}

std::shared_ptr<Bitmap> randomBitmap(SceneDice& dice)
{
    // At least 3 pixels each way, so the 3 by 3 block that change() fills later fits.
    auto pixels = std::make_shared<BitmapData>(dice.integer(3, 60), dice.integer(3, 60), true, 0);
    for (int y = 0; y < pixels->height(); ++y) {
        for (int x = 0; x < pixels->width(); ++x) {
            pixels->setPixel32(x, y, dice.chance(0.2) ? 0 : (0xFF000000u | dice.colour()));
        }
    }
    return std::make_shared<Bitmap>(pixels, PixelSnapping::Auto, dice.chance(0.5));
}

void placeRandomly(SceneDice& dice, DisplayObject& object, double width, double height)
{
    object.setX(dice.real(-30, width));
    object.setY(dice.real(-30, height));
    if (dice.chance(0.4)) {
        object.setRotation(dice.real(-180, 180));
    }
    if (dice.chance(0.3)) {
        object.setScaleX(dice.real(0.3, 2.5));
        object.setScaleY(dice.real(0.3, 2.5));
    }
    if (dice.chance(0.3)) {
        object.setAlpha(dice.real(0.1, 1));
    }
}

// A display list under random change. It refers to the dice and the stage without owning them, and
// keeps its own pointer to each object it makes, so an object taken off the stage stays alive and
// can be put back later.
struct RandomScene {
    // With masks, changes also set and clear masks, any object masking any other.
    RandomScene(SceneDice& dice, Stage& stage, bool masks)
        : dice(dice)
        , stage(stage)
        , masks(masks)
    {
        const int width = dice.chance(0.5) ? 320 : 480;
        const int height = dice.chance(0.5) ? 480 : 320;
        stage.setStageSize(width, height);
        const int count = dice.integer(4, 24);
        for (int i = 0; i < count; ++i) {
            add();
        }
    }

    // Masks may hold what holds them (an ancestor, or a mask's own mask): let go of them all.
    ~RandomScene()
    {
        for (const DisplayObjectPtr& object : objects) {
            object->setMask(nullptr);
        }
    }

    DisplayObjectPtr make()
    {
        const int kind = dice.integer(0, 9);
        DisplayObjectPtr object;
        if (kind < 6) {
            object = randomShape(dice);
        } else if (kind < 8) {
            object = randomBitmap(dice);
        } else {
            auto sprite = std::make_shared<Sprite>();
            // Listed before a parent is picked, so add() may draw the new sprite as its own
            // parent. canHold() then refuses, and the sprite stays off the display list unless a
            // later change adds it.
            sprites.push_back(sprite);
            object = sprite;
        }
        placeRandomly(dice, *object, stage.stageWidth(), stage.stageHeight());
        return object;
    }

    DisplayObjectContainer& someContainer()
    {
        // 0 stands for the stage and 1 to n for the sprites, hence the index pick - 1.
        const int pick = dice.integer(0, static_cast<int>(sprites.size()));
        return pick == 0 ? static_cast<DisplayObjectContainer&>(stage) : *sprites[pick - 1];
    }

    // Whether the container may hold the object: not itself nor one of its ancestors.
    static bool canHold(const DisplayObjectContainer& parent, const DisplayObject& object)
    {
        const auto* container = dynamic_cast<const DisplayObjectContainer*>(&object);
        return container == nullptr || !container->contains(&parent);
    }

    void add()
    {
        DisplayObjectPtr object = make();
        DisplayObjectContainer& parent = someContainer();
        if (parent.numChildren() > 0 && dice.chance(0.5)) {
            // The range includes numChildren() itself, which places the object after the last
            // child.
            const int index = dice.integer(0, parent.numChildren());
            if (canHold(parent, *object)) {
                parent.addChildAt(object, index);
            }
        } else if (canHold(parent, *object)) {
            parent.addChild(object);
        }
        // Listed even when no parent took it, so that change() can still place it.
        objects.push_back(object);
    }

    // Needs at least one object; the constructor adds 4 or more.
    DisplayObject& someObject() { return *objects[static_cast<std::size_t>(dice.integer(0, int(objects.size()) - 1))]; }

    // One random change; returns what it was.
    std::string change()
    {
        DisplayObject& object = someObject();
        // Cases 14 and 15 are the mask changes and stay out of reach when masks is false. 13 has
        // no case of its own and goes to default, which alters the pixels of a bitmap.
        switch (dice.integer(0, masks ? 15 : 13)) {
        case 0:
            object.setX(object.x() + dice.real(-20, 20));
            return "move x";
        case 1:
            object.setY(object.y() + dice.real(-20, 20));
            return "move y";
        case 2:
            object.setRotation(object.rotation() + dice.real(-30, 30));
            return "rotate";
        case 3:
            object.setScaleX(dice.real(0.3, 2));
            return "scale";
        case 4:
            object.setAlpha(dice.chance(0.3) ? 1.0 : dice.real(0, 1));
            return "alpha";
        case 5:
            object.setVisible(!object.visible());
            return "visibility";
        case 6:
            // An object with a parent is taken off; one without is put into a random container, if
            // that container can hold it.
            if (object.parent() != nullptr) {
                object.parent()->removeChild(&object);
                return "remove";
            }
            if (DisplayObjectContainer& parent = someContainer(); canHold(parent, object)) {
                parent.addChild(std::static_pointer_cast<DisplayObject>(object.shared_from_this()));
            }
            return "re-add";
        case 7:
            add();
            return "add";
        case 8:
            if (auto* shape = dynamic_cast<Shape*>(&object)) {
                if (dice.chance(0.5)) {
                    // Without the clear, the new path is added to what was drawn before.
                    shape->graphics().clear();
                }
                drawRandomPath(dice, shape->graphics());
                return "redraw";
            }
            return "nothing";
        case 9:
            object.setColorTransform(dice.chance(0.3)
                                         ? ColorTransform{}
                                         : ColorTransform{dice.real(0, 1), dice.real(0, 1), dice.real(0, 1), 1,
                                                          dice.real(-50, 50), 0, 0, 0});
            return "colour";
        case 10:
            if (dice.chance(0.3)) {
                auto blur = std::make_shared<BlurFilter>();
                blur->blurX = blur->blurY = dice.real(1, 8);
                object.setFilters({blur});
                return "filter";
            }
            object.setFilters({});
            return "no filter";
        case 11: {
            static const RenderQuality qualities[] = {RenderQuality::Low, RenderQuality::Medium, RenderQuality::High,
                                                      RenderQuality::Best};
            stage.setQuality(qualities[dice.integer(0, 3)]);
            return "quality";
        }
        case 12:
            if (object.parent() != nullptr) {
                DisplayObjectContainer& parent = someContainer();
                // Containers are left out, so the move cannot make a cycle and canHold() is not
                // needed.
                if (&parent != &object && !dynamic_cast<DisplayObjectContainer*>(&object)) {
                    parent.addChild(std::static_pointer_cast<DisplayObject>(object.shared_from_this()));
                    return "reparent";
                }
            }
            return "nothing";
        case 14:
            // An object may not mask itself, but the mask can be its ancestor or have a mask of
            // its own, even one that leads back to this object.
            if (DisplayObject& mask = someObject(); &mask != &object) {
                object.setMask(std::static_pointer_cast<DisplayObject>(mask.shared_from_this()));
                return "mask(#" + std::to_string(object.serial()) + " by #" + std::to_string(mask.serial()) + ")";
            }
            return "nothing";
        case 15:
            object.setMask(nullptr);
            return "no mask(#" + std::to_string(object.serial()) + ")";
        default:
            if (auto* bitmap = dynamic_cast<Bitmap*>(&object)) {
                // Writes to the pixel data behind the bitmap, without a call on the display object
                // itself, so the change has to reach the stage through the data.
                bitmap->bitmapData()->fillRect({0, 0, 3, 3}, 0xFF000000u | dice.colour());
                return "pixels";
            }
            return "nothing";
        }
    }

    SceneDice& dice;
    Stage& stage;
    bool masks;
    std::vector<SpritePtr> sprites;
    std::vector<DisplayObjectPtr> objects;
};

// Goes row by row from the top, so the result is the topmost differing pixel and the leftmost one
// in its row. The size of a is used for both surfaces, so they must match; each row is found with
// its own surface's stride, in bytes.
std::optional<std::string> firstDifference(const StageSurface& a, const StageSurface& b)
{
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const std::uint32_t*>(a.pixels() + std::size_t(y) * a.stride());
        const auto* rowB = reinterpret_cast<const std::uint32_t*>(b.pixels() + std::size_t(y) * b.stride());
        for (int x = 0; x < a.width(); ++x) {
            if (rowA[x] != rowB[x]) {
                char buffer[80];
                std::snprintf(buffer, sizeof buffer, "(%d, %d): %08x, %08x in a full redraw", x, y, rowA[x], rowB[x]);
                return std::string(buffer);
            }
        }
    }
    return std::nullopt;
}

void expectEveryFrameDrawnPartlyIsAFullRedraw(const std::vector<std::uint32_t>& seeds, bool masks)
{
    for (const std::uint32_t seed : seeds) {
        test::TestRuntime rt;
        Stage& stage = rt.stage();
        SceneDice dice(seed);
        // Declared after the dice and the stage it refers to, and so destroyed before them, with
        // its masks cleared while the stage still exists.
        RandomScene scene(dice, stage, masks);
        // Kept for all 60 frames, because a partial redraw builds on the pixels of the frame
        // before. A surface made anew each time would have nothing stale to show.
        StageSurface partial;
        StageSurface full;
        std::string changes;
        for (int frame = 0; frame < 60; ++frame) {
            changes += "\nframe " + std::to_string(frame) + ":";
            for (int count = dice.integer(1, 3); count > 0; --count) {
                changes += " " + scene.change();
            }
            partial.render(stage);
            full.renderFull(stage);
            const auto difference = firstDifference(partial, full);
            if (difference) {
                // Does not end the test: this seed stops, since later frames could repeat the same
                // difference, and the next seed still runs. The message lists the changes from
                // frame 0 on.
                ADD_FAILURE() << "seed " << seed << ", frame " << frame << ": differs at " << *difference << changes;
                break;
            }
        }
    }
}

// Scenes of random shapes, bitmaps and sprites, moved, turned, scaled, faded, hidden, blurred, recoloured, redrawn,
// added, removed and reparented at random, at every quality: each frame drawn partly is a full redraw. The seeds
// below 100 are a sample; the others once showed a fault (a group's first paint, a gradient or a stroke cut by a
// pass, a miter tip past its area).
TEST(RandomScene, EveryFrameDrawnPartlyIsAFullRedraw)
{
    std::vector<std::uint32_t> seeds = {113, 166, 167, 230, 233, 317, 1061, 1077};
    for (std::uint32_t seed = 1; seed <= 16; ++seed) {
        seeds.push_back(seed);
    }
    expectEveryFrameDrawnPartlyIsAFullRedraw(seeds, false);
}

// The same with masks set and cleared at random. The seeds once showed a fault: what a mask masks left as it was
// after the mask was moved with an ancestor, or taken off the display list with the branch holding it.
TEST(RandomScene, EveryFrameDrawnPartlyIsAFullRedrawWithMasks)
{
    expectEveryFrameDrawnPartlyIsAFullRedraw({49, 293, 618, 646, 713, 805, 882, 968}, true);
}

} // namespace
} // namespace pf
