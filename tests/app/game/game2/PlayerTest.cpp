/*
 * Drives the player of a ready game through motion, pointer pulls, reset and the hit and catch
 * animations. The motion and pull tests write position and speed straight into the player, call
 * update with a chosen time step and compare the result. The animation tests let the test world
 * tick so that the picture's clip runs. Pulls depend on order: the pointer has to be moved before
 * onButtonStart, which takes the offset from the player.
 */
#include "app/game/game2/Player.hpp"

#include "app/game/game2/GameMgrPropulsion.hpp"
#include "platform/display/PointerInput.hpp"
#include "platform/display/Stage.hpp"
#include "tests/app/game/game2/Game2TestWorld.hpp"
#include "toolkit/bitmapClip.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class Game2PlayerTest : public game2test::Game2World {
protected:
    void SetUp() override { game = readyGame(); }
    game2::Player& player() { return *game->getPlayer(); }

    // A second owner beside the shell, so a test that wants the player destroyed has to reset both
    // pointers.
    std::shared_ptr<GameMgrPropulsion> game;
};

TEST_F(Game2PlayerTest, StartsOnItsFirstFrameWithTheFourControlPoints)
{
    EXPECT_EQ(player().vGraf->currentFrame(), 1);
    EXPECT_EQ(player().vPos, (pf::Point{0, 0}));
    EXPECT_TRUE(player().vCanHit);
    const pf::Point expected[] = {{-30, -30}, {34, -26}, {30, 34}, {-34, 30}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(player().vControlPoints[i], expected[i]) << "mcRep" << i + 1;
    }
}

TEST_F(Game2PlayerTest, MotionKeepsWithinTheHeightLimits)
{
    // A step moves by speed * dt * 10. In the damped row 20 becomes 19, and 300 + 19 * 0.1 * 10
    // gives 319. In the last row 20 gains a tenth of the gap to 40, making 22, and 100 + 22 * 0.05
    // * 10 gives 111. At a height limit the vertical speed drops to 0.
    const struct {
        const char* name;
        pf::Point pos;
        pf::Point speed;
        std::int32_t pull;
        double dt;
        pf::Point pos2;
        pf::Point speed2;
    } cases[] = {
        {"raised to the upper limit", {0, 0}, {0, 0}, 0, 0.033, {4 * 0.33, 130}, {4, 0}},
        {"held at the lower limit", {0, 585}, {40, 30}, 0, 0.1, {40, 590}, {40, 0}},
        {"damped by 5 % each frame", {0, 300}, {40, 20}, 0, 0.1, {40, 319}, {40, 19}},
        {"pulled by a seventh of the offset", {0, 300}, {40, 0}, 70, 0.1, {40, 310}, {40, 10}},
        {"a tenth of the gap to cruising speed", {100, 300}, {20, 0}, 0, 0.05, {111, 300}, {22, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        player().vPos = c.pos;
        player().vSpeed = c.speed;
        // The rows share one player, so the pull left by an earlier row has to be cleared.
        player().vSpeedForceY = 0;
        player().vForce = {0, c.pull / 7.0};
        if (c.pull != 0) {
            // The pull is read from the pointer while it is not 0: place the pointer that far below Pelmo.
            player().updateGraf();
            t.stage().pointer().move({480, game->getLayerPel()->y() + c.pos.y + c.pull});
            player().vSpeedForceY = c.pull;
        }
        player().update(c.dt);
        EXPECT_NEAR(player().vPos.x, c.pos2.x, 1e-9);
        EXPECT_NEAR(player().vPos.y, c.pos2.y, 1e-9);
        EXPECT_NEAR(player().vSpeed.x, c.speed2.x, 1e-9);
        EXPECT_NEAR(player().vSpeed.y, c.speed2.y, 1e-9);
        EXPECT_EQ(player().vForce, (pf::Point{0, 0}));
    }
}

TEST_F(Game2PlayerTest, APullStopsWithinOneUnitAndComesBackAtTheNextPointerMove)
{
    player().vPos = {0, 300};
    player().vSpeed = {40, 0};
    player().updateGraf();
    // Only 0.8 below the player, which is within one unit: the flight starts but the pull is 0.
    t.stage().pointer().move({480, 300.8});
    player().onButtonStart();
    EXPECT_TRUE(player().vIsFlying);
    EXPECT_EQ(player().vSpeedForceY, 0);
    player().update(0.033);
    EXPECT_DOUBLE_EQ(player().vPos.y, 300);
    t.stage().pointer().move({480, 400});
    // With the pull at 0, update no longer looks at the pointer. The second onButtonStart reads it
    // again and gets 400 - 300 = 100.
    player().update(0.033);
    EXPECT_DOUBLE_EQ(player().vPos.y, 300) << "a move is taken by the next press or move event only";
    player().onButtonStart();
    EXPECT_EQ(player().vSpeedForceY, 100);
    player().onButtonEnd();
    EXPECT_FALSE(player().vIsFlying);
    EXPECT_EQ(player().vSpeedForceY, 0);
}

TEST_F(Game2PlayerTest, ResetStopsPelmoAtTheStartButKeepsHisHeightAndHitState)
{
    player().vPos = {900, 420};
    player().vSpeed = {40, 12};
    player().isHit();
    player().reset();
    EXPECT_EQ(player().vPos, (pf::Point{0, 420}));
    EXPECT_EQ(player().vSpeed, (pf::Point{0, 0}));
    EXPECT_FALSE(player().vCanHit);
}

TEST_F(Game2PlayerTest, TheCatchKeepsItsLastFrameAndReplacesTheHitAnimation)
{
    player().isHit();
    EXPECT_FALSE(player().vCanHit);
    t.tick(3);
    player().onGift();
    EXPECT_TRUE(player().vCanHit);
    t.tick(30);
    EXPECT_FALSE(player().vGraf->isPlaying());
    EXPECT_EQ(player().vGraf->currentFrame(), player().vGraf->totalFrames) << "the last frame of the catch";
    EXPECT_TRUE(player().vCanHit) << "the replaced hit animation never ends";
}

TEST_F(Game2PlayerTest, ACallbackLeftOnThePictureDoesNothingOnceThePlayerIsGone)
{
    // This copy keeps the clip alive after the game is gone, so the ticks below can still run it
    // past the point where the hit animation would end.
    auto picture = player().vGraf;
    player().isHit();
    shell->killGame();
    shell->game.reset();
    game.reset();
    t.tick(30);
    EXPECT_FALSE(picture->isPlaying());
}

} // namespace
