/*
 * Checks how a single puzzle part behaves from pick-up to release: its pictures, its turning, its
 * fades and its snap into place. Most tests build loose parts with make() and step them with
 * frames(), so each assertion can count exact ticks without the rest of the game moving. Pointer
 * events are set on the stage first and take effect when the part's next frame reads them. The
 * last two tests use the level's own parts and full ticks instead, because the choice between
 * parts and the pause depend on the level and the game manager.
 */
#include "app/game/game3/PuzzleItem.hpp"

#include "app/game/game3/GameMgrPuzzle.hpp"
#include "app/game/game3/PuzzleLevel.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "platform/display/Sprite.hpp"
#include "tests/app/game/game3/PuzzleTestWorld.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using puzzletest::PuzzleWorld;

// Parts of kinds that level 1 does not use (it holds kinds 1 to 5), on markers of their own, in the parts layer of
// a running first puzzle. Their frames are run by hand; the level's own parts lie elsewhere.
class PuzzleItemTest : public PuzzleWorld {
protected:
    void SetUp() override
    {
        // The level is held as a plain pointer taken from the game, so the game member has to stay
        // set for as long as a test uses the level.
        game = startPlay();
        level = game->getCurLevel();
    }
    void TearDown() override
    {
        // A part that a test has already destroyed is still in this list, as in the first test, so
        // destroy() has to accept a second call.
        for (const auto& item : made) {
            item->destroy();
        }
    }

    static pf::SpritePtr marker(const std::string& id, double x, double y, double rotation)
    {
        auto m = std::make_shared<pf::Sprite>();
        m->setClassName(id);
        m->setX(x);
        m->setY(y);
        m->setRotation(rotation);
        return m;
    }
    // Builds a part from two markers that share one class name, the first for where it lies and
    // the second for its place. The part is in the parts layer before onPuzzleStarted() runs, and
    // it is remembered so that TearDown can destroy it.
    std::shared_ptr<game3::PuzzleItem> make(int kind, pf::Point start, double startRotation, pf::Point end,
                                            double finalRotation)
    {
        const std::string id = "game3_item" + std::to_string(kind);
        auto item = std::make_shared<game3::PuzzleItem>(*level, marker(id, start.x, start.y, startRotation),
                                                        marker(id, end.x, end.y, finalRotation));
        game->getItemsContainer()->addChild(item);
        item->onPuzzleStarted();
        made.push_back(item);
        return item;
    }
    // An angle in (-180, 180].
    static double normalized(double degrees)
    {
        // fmod keeps the sign and leaves a value between -360 and 360, so one shift by 360 is
        // enough. For example 190 becomes -170, 530 becomes 170, and -180 becomes 180.
        double r = std::fmod(degrees, 360);
        r = r > 180 ? r - 360 : r;
        return r <= -180 ? r + 360 : r;
    }
    // Steps this one part only. The stage does not tick, so other parts and the game clock stay
    // where they are.
    static void frames(game3::PuzzleItem& item, int n)
    {
        for (int i = 0; i < n; ++i) {
            item.doFrame(33);
        }
    }

    std::shared_ptr<GameMgrPuzzle> game;
    game3::PuzzleLevel* level = nullptr;
    std::vector<std::shared_ptr<game3::PuzzleItem>> made;
};

TEST_F(PuzzleItemTest, ItsPicturesAreSetUpAndGivenBackAsTheyCame)
{
    auto item = make(8, {480, 560}, 30, {480, 300}, 0);
    const auto shade = item->getShade();
    const auto asset = item->getAsset();
    const auto glow = item->getGlow();
    ASSERT_TRUE(shade && asset && glow && asset->template_);
    ASSERT_EQ(item->numChildren(), 3);
    EXPECT_EQ(item->getChildAt(0), shade);
    EXPECT_EQ(item->getChildAt(1), asset);
    EXPECT_EQ(item->getChildAt(2), glow);
    EXPECT_DOUBLE_EQ(shade->x(), 5.7);
    EXPECT_DOUBLE_EQ(shade->y(), 5.7);
    for (const auto& picture : {shade, asset, glow}) {
        EXPECT_DOUBLE_EQ(picture->rotation(), 30);
    }
    EXPECT_DOUBLE_EQ(item->rotation(), 0) << "the container itself never turns";
    EXPECT_FALSE(glow->visible());
    EXPECT_FALSE(glow->mouseEnabled());
    EXPECT_FALSE(asset->export_->mouseEnabled());
    EXPECT_TRUE(asset->template_->visible());
    EXPECT_DOUBLE_EQ(asset->template_->alpha(), 0);
    EXPECT_TRUE(asset->template_->useHandCursor());
    // The outer distance is the gap between the markers, 560 - 300 = 260. The inner one is 70 as
    // long as the markers lie farther apart than that.
    EXPECT_DOUBLE_EQ(item->rotDragMaxDist(), 260);
    EXPECT_DOUBLE_EQ(item->rotDragMinDist(), 70);

    item->destroy();
    EXPECT_FALSE(item->parent());
    EXPECT_FALSE(item->getAsset());
    EXPECT_FALSE(asset->parent());
    EXPECT_TRUE(asset->export_->mouseEnabled());
    EXPECT_FALSE(asset->template_->visible());
    EXPECT_DOUBLE_EQ(asset->template_->alpha(), 1);
    EXPECT_FALSE(asset->template_->useHandCursor());
    EXPECT_TRUE(glow->mouseEnabled());
    // Given back: the pool hands the same pictures to the next part of that kind.
    auto again = make(8, {480, 560}, 0, {480, 300}, 0);
    EXPECT_EQ(again->getAsset(), asset);
    EXPECT_TRUE(again->getShade()->visible());
}

TEST_F(PuzzleItemTest, TargetRotationBlendsFromTheStartToTheFinalRotation)
{
    // Start 30 degrees, final -30, 300 apart: MIN 70, MAX 300.
    auto item = make(9, {480, 600}, 30, {480, 300}, -30);
    // Between the two distances the turn grows with the cube of the way covered. At 185 that is
    // (300 - 185) / 230 = 0.5, cubed 0.125, so 30 - 7.5 = 22.5 degrees; at 71 it is already about
    // -29.2. From 300 outwards the start rotation holds, and from 70 inwards the final one.
    const struct {
        double d;
        double rotation;
    } cases[] = {{400, 30}, {300, 30}, {185, 30 - 60 * 0.125}, {71, 30 - 60 * std::pow(229.0 / 230, 3)},
                 {70, -30}, {0, -30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d);
        EXPECT_NEAR(item->targetRotation(c.d), c.rotation, 1e-9);
    }

    // Markers less than 70 apart: the final rotation below the start-to-final distance, the start one beyond.
    auto near = make(10, {700, 600}, 20, {700, 560}, 80);
    // With the markers 40 apart the inner distance shrinks to 40 and no blend is left. The limit
    // itself belongs to the start rotation here, while at 70 in the case above it belongs to the
    // final one.
    EXPECT_DOUBLE_EQ(near->rotDragMinDist(), 40);
    EXPECT_DOUBLE_EQ(near->targetRotation(39.9), 80);
    EXPECT_DOUBLE_EQ(near->targetRotation(40), 20);
    EXPECT_DOUBLE_EQ(near->targetRotation(100), 20);

    // Markers at one point: always the start rotation.
    auto same = make(11, {260, 600}, 15, {260, 600}, 45);
    // The gap is 0 and no distance is below it, so even a part lying exactly on its place keeps 15
    // degrees.
    EXPECT_DOUBLE_EQ(same->targetRotation(0), 15);
    EXPECT_DOUBLE_EQ(same->targetRotation(30), 15);

    // The short way round: from 170 to -170 through 180.
    const struct {
        double in;
        double out;
    } wraps[] = {{-340, 20}, {340, -20}, {180, 180}, {-180, -180}, {190, -170}, {10, 10}};
    // Only values strictly beyond 180 either way are shifted by 360, so 180 and -180 both come
    // back unchanged. That differs from normalized(), which turns -180 into 180.
    for (const auto& w : wraps) {
        EXPECT_DOUBLE_EQ(game3::PuzzleItem::wrapAngle(w.in), w.out);
    }
}

TEST_F(PuzzleItemTest, ATurnFrom170ToMinus170GoesThrough180)
{
    auto item = make(9, {480, 600}, 170, {480, 300}, -170);
    // Held on its place, it aims at the final rotation.
    item->setY(300);
    frames(*item, 1);
    // The plain difference -170 - 170 = -340 wraps to +20, and one frame covers 33% of it, giving
    // 176.6. Without the wrap the part would turn back through 0.
    EXPECT_NEAR(item->getAsset()->rotation(), 170 + 0.33 * 20, 1e-9);
    frames(*item, 30);
    // After 31 frames about 20 * 0.67^31 degrees are left, far below the tolerance. The angle may
    // have run on to 190, so it is normalized before it is compared with -170.
    const double r = normalized(item->getAsset()->rotation());
    EXPECT_NEAR(r, -170, 0.01);
    EXPECT_DOUBLE_EQ(item->getShade()->rotation(), item->getAsset()->rotation());
    EXPECT_DOUBLE_EQ(item->getGlow()->rotation(), item->getAsset()->rotation());
}

TEST_F(PuzzleItemTest, ATapPutsInPlaceAPartLyingWithin50OfItsPlace)
{
    const struct {
        const char* name;
        int kind;
        pf::Point start;
        pf::Point end;
        bool inPlace;
    } cases[] = {
        {"40 apart", 6, {480, 600}, {480, 560}, true},
        {"at one point", 7, {300, 600}, {300, 600}, true},
        {"60 apart", 10, {660, 600}, {600, 600}, false},
    };
    // All cases run in one game, so the expected score is a running total: 45 more for each part
    // put in place, and no change for the part that stays out.
    int score = game->getScoreValue();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = make(c.kind, c.start, 10, c.end, 0);
        // The pointer never moves between press and release, so the distance judged is the one
        // between the markers: 40 and 0 count as in place, 60 does not.
        t.stage().pointer().press(c.start);
        frames(*item, 1);
        ASSERT_EQ(item->modeName(), "StartDrag");
        EXPECT_EQ(level->getCurDraggedItem(), item.get());
        t.stage().pointer().release(c.start);
        frames(*item, 1);
        EXPECT_TRUE(level->isDragFree());
        EXPECT_EQ(item->isOnFinal(), c.inPlace);
        if (c.inPlace) {
            score += 45;
            EXPECT_DOUBLE_EQ(item->x(), c.end.x);
            EXPECT_DOUBLE_EQ(item->getAsset()->rotation(), 0);
            EXPECT_FALSE(item->getShade()->visible());
            EXPECT_FALSE(item->getGlow()->visible());
            EXPECT_FALSE(item->getAsset()->template_->useHandCursor());
            // In place it can no longer be taken.
            t.stage().pointer().press(c.end);
            frames(*item, 3);
            EXPECT_EQ(item->modeName(), "ReleaseOnFinal");
            // Lets the pointer up again, so that the next case begins with a fresh press.
            t.stage().pointer().release(c.end);
        } else {
            EXPECT_EQ(item->modeName(), "ReleaseOut");
        }
        EXPECT_EQ(game->getScoreValue(), score);
    }
}

TEST_F(PuzzleItemTest, ReleasedThreeTicksAfterPickUpItFadesBackFromPointSeven)
{
    auto item = make(9, {480, 600}, 0, {480, 300}, 0);
    t.stage().pointer().press({480, 600});
    frames(*item, 1);
    ASSERT_EQ(item->modeName(), "StartDrag");
    EXPECT_TRUE(item->getGlow()->visible());
    EXPECT_DOUBLE_EQ(item->getGlow()->alpha(), 0);
    // The part follows with lag: a quarter of the gap each tick.
    t.stage().pointer().move({400, 600});
    frames(*item, 3);
    // Part and shade lose 0.1 of alpha a tick while the highlight gains 0.1, so three ticks give
    // 0.7 and 0.3. In the same ticks the part covers 1 - 0.75^3 of the 80 pixels, which puts it at
    // x 433.75.
    EXPECT_NEAR(item->getAsset()->alpha(), 0.7, 1e-9);
    EXPECT_NEAR(item->getShade()->alpha(), 0.7, 1e-9);
    EXPECT_NEAR(item->getGlow()->alpha(), 0.3, 1e-9);
    EXPECT_NEAR(item->x(), 480 - 80 * (1 - std::pow(0.75, 3)), 1e-9);

    t.stage().pointer().release({400, 600});
    frames(*item, 1);
    ASSERT_EQ(item->modeName(), "ReleaseOut");
    // The frame that notices the release only switches the mode; the fade back starts one frame
    // later, from the value reached and not from 0.
    EXPECT_NEAR(item->getAsset()->alpha(), 0.7, 1e-9);
    // Read after the release frame, so the next check measures one single step of the glide, a
    // third (0.33) of the remaining gap.
    const double x = item->x();
    frames(*item, 1);
    EXPECT_NEAR(item->getAsset()->alpha(), 0.8, 1e-9);
    EXPECT_NEAR(item->getGlow()->alpha(), 0.2, 1e-9);
    EXPECT_NEAR(item->x(), x + (480 - x) * 0.33, 1e-9);
    frames(*item, 2);
    // Three fade frames at 0.1 each bring 0.7 back to 1. The glide takes longer, so the pictures
    // are whole again before the part is home.
    EXPECT_DOUBLE_EQ(item->getAsset()->alpha(), 1);
    EXPECT_DOUBLE_EQ(item->getShade()->alpha(), 1);
    EXPECT_FALSE(item->getGlow()->visible());
    EXPECT_EQ(item->modeName(), "ReleaseOut") << "still gliding home";
    frames(*item, 20);
    EXPECT_EQ(item->modeName(), "Wait");
    // Closing 0.33 of the gap each frame never reaches 480 exactly, so equality here means that
    // the part is set onto its start once it is near enough.
    EXPECT_DOUBLE_EQ(item->x(), 480);
    EXPECT_DOUBLE_EQ(item->y(), 600);
}

TEST_F(PuzzleItemTest, HeldTenTicksItShowsOnlyTheHighlightAndIsDrawnOnTop)
{
    auto low = make(9, {480, 600}, 0, {480, 300}, 0);
    auto high = make(10, {700, 600}, 0, {480, 300}, 0);
    const auto& layer = game->getItemsContainer();
    ASSERT_EQ(layer->getChildAt(layer->numChildren() - 1), high);
    t.stage().pointer().press({480, 600});
    frames(*low, 1);
    // Picking up moves the part to the end of its layer's child list, above the part that was
    // added after it.
    EXPECT_EQ(layer->getChildAt(layer->numChildren() - 1), low);
    frames(*high, 1);
    EXPECT_EQ(high->modeName(), "Wait") << "one part held at a time";
    // Ten steps of 0.1 finish the cross-fade. The mode then changes from StartDrag to Follow, and
    // the faded picture is hidden altogether.
    frames(*low, 10);
    EXPECT_EQ(low->modeName(), "Follow");
    EXPECT_FALSE(low->getAsset()->visible());
    EXPECT_DOUBLE_EQ(low->getGlow()->alpha(), 1);
    // Gliding back, the level is free again and another part can be taken.
    t.stage().pointer().release({480, 600});
    frames(*low, 1);
    EXPECT_EQ(low->modeName(), "ReleaseOut");
    EXPECT_EQ(low->getAsset()->alpha(), 0);
    t.stage().pointer().press({700, 600});
    frames(*high, 1);
    EXPECT_EQ(high->modeName(), "StartDrag");
    t.stage().pointer().release({700, 600});
}

// Through the level's own frames.
TEST_F(PuzzleItemTest, OverlappingPartsGiveTheEarliestAndAPressSlidOntoAPartTakesIt)
{
    const auto items = level->getItems();
    ASSERT_EQ(items[2]->modeName(), "Wait");
    // Part 3 moved onto part 2, above it: a press there takes part 2, the earlier one.
    items[3]->setX(items[2]->x());
    // Which part is taken follows the order of the level's list and not the drawing order, so the
    // part underneath can win.
    items[3]->setY(items[2]->y());
    t.stage().pointer().press(pivotOf(*items[2]));
    t.tick();
    EXPECT_EQ(level->getCurDraggedItem(), items[2].get());
    EXPECT_EQ(items[3]->modeName(), "Wait");
    t.stage().pointer().release(pivotOf(*items[2]));
    t.tick(40);
    ASSERT_TRUE(level->isDragFree());

    // Pressed on empty sky, then slid onto part 4.
    t.stage().pointer().press({480, 140});
    t.tick(3);
    EXPECT_TRUE(level->isDragFree());
    // No new press is made here: a waiting part looks at whether the control is down over it, so
    // the press made earlier on the sky still counts.
    t.stage().pointer().move(pivotOf(*items[4]));
    t.tick();
    EXPECT_EQ(level->getCurDraggedItem(), items[4].get());
    t.stage().pointer().release(pivotOf(*items[4]));
}

TEST_F(PuzzleItemTest, APauseWhileHeldLetsThePartGoAtTheFirstTickAfter)
{
    const auto items = level->getItems();
    t.stage().pointer().press(pivotOf(*items[2]));
    t.tick(4);
    ASSERT_EQ(level->getCurDraggedItem(), items[2].get());
    // The in-game help: its closing tap is a release; presses while paused do not count.
    game->switchPause(true);
    t.stage().pointer().release({900, 600});
    t.stage().pointer().press({900, 600});
    EXPECT_FALSE(game->isControlDown());
    // Four ticks held plus these twenty would be well past the ten that lead to Follow, so a mode
    // still at StartDrag shows that no part frame ran during the pause.
    t.tick(20);
    EXPECT_EQ(items[2]->modeName(), "StartDrag");
    game->switchPause(false);
    t.tick();
    EXPECT_EQ(items[2]->modeName(), "ReleaseOut");
    EXPECT_TRUE(level->isDragFree());
    t.stage().pointer().release({900, 600});
}

} // namespace
