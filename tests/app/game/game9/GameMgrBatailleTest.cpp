/*
 * Checks the manager of mission 9, from its static depth and distance rules to a whole play. The
 * fixture tests ready or start a game in a fake shell, drive it by ticks, pointer events or direct
 * calls, and read the outcome from the manager, the HUD and the shell's count of game overs. A
 * readied game waits paused in mode "Void", play moves it to "Game", and a reset brings it back to
 * the waiting state. Several tests let time run on after the end, to show that a play is reported
 * over just once.
 */
#include "app/game/game9/GameMgrBataille.hpp"

#include "framework/display/DepthMgr.hpp"
#include "platform/render/Renderer.hpp"
#include "tests/app/game/game9/BatailleTestWorld.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using batailletest::BatailleWorld;
using batailletest::GunX;
using batailletest::GunY;

// The rule tests need no world and use another suite name, since GoogleTest does not allow TEST
// and TEST_F in one suite.
class GameMgrBatailleTest : public BatailleWorld {};

TEST(GameMgrBatailleRules, DecorDepthsAreTheLeadingDigitsAfterThePrefix)
{
    // Reading stops at the first character that is not a digit, so "mcDecor12x_b" gives 12.
    // Without a digit right after the prefix there is no depth, which differs from the valid depth
    // 0.
    const struct {
        const char* name;
        std::optional<int> depth;
    } cases[] = {
        {"mcDecor40", 40},         {"mcDecor40_far", 40},     {"mcDecor70_b", 70},       {"mcDecor5", 5},
        {"mcDecor12x_b", 12},      {"mcDecor0", 0},           {"mcDecor", std::nullopt}, {"mcDecor_3", std::nullopt},
        {"mcGuide", std::nullopt}, {"decor40", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GameMgrBataille::readDecorDepth(c.name), c.depth);
    }
}

TEST(GameMgrBatailleRules, DistanceRateFollowsTheHorizontalScaleWithinItsBounds)
{
    // Between scale 0.1 and 1 the rate falls in a straight line, (1 - scale) / 0.9: 0.55 gives
    // 0.45 / 0.9 = 0.5. Outside that range it stays at 1 or 0, and a NaN scale counts as farthest
    // away, 1.
    const struct {
        double scale;
        double rate;
    } cases[] = {{0, 1}, {0.1, 1}, {0.55, 0.5}, {1, 0}, {1.4, 0}, {0.91, 0.1}, {std::nan(""), 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        EXPECT_NEAR(GameMgrBataille::fromScaleToDistRate(c.scale), c.rate, 1e-9);
    }
}

TEST_F(GameMgrBatailleTest, ReadyBuildsTheLayersAndTheDecorByDepthAndWaitsPaused)
{
    auto game = readyGame();
    EXPECT_EQ(shell->hudType, "score_time_life");
    EXPECT_EQ(game->gameId(), "9");
    // Child order is drawing order: lasers pass over the characters and the decor, and the gun
    // covers the lasers.
    ASSERT_EQ(shell->gameContainer->numChildren(), 4);
    EXPECT_EQ(shell->gameContainer->getChildAt(1), game->getLevelZone());
    EXPECT_EQ(shell->gameContainer->getChildAt(2), game->getLaserZone());
    EXPECT_EQ(shell->gameContainer->getChildAt(3), game->getGun()->getGunContainer());
    // The template names four layers, two of them at depth 70; its guide line adds nothing.
    ASSERT_EQ(game->getDecors().size(), 4u);
    ASSERT_EQ(game->getLevelZone()->numChildren(), 4);
    std::vector<double> depths;
    for (const auto& item : game->getDepthMgr()->items()) {
        depths.push_back(item.depth);
    }
    EXPECT_EQ(depths, (std::vector<double>{5, 30, 70, 70}));
    // The display list must follow the depth manager's order, or a far layer would cover a near
    // one.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(game->getLevelZone()->getChildAt(i), game->getDepthMgr()->items()[i].mc);
    }
    EXPECT_EQ(game->getPatterns()->getDescs().size(), 40u);
    EXPECT_TRUE(game->isPaused());
    EXPECT_EQ(game->modeName(), "Void");
    // The HUD counts whole seconds, while the manager's own counter below is in milliseconds.
    EXPECT_EQ(shell->hud->getTimeCtr(), 30);
    EXPECT_EQ(shell->hud->getLifeCtr(), 5);
    // Time stands still until the play starts.
    t.advance(3000);
    EXPECT_EQ(game->getCtrTime(), 30000);
    EXPECT_EQ(game->getLevelZone()->numChildren(), 4);
}

TEST_F(GameMgrBatailleTest, ACharacterAtScaleSevenTenthsSitsAmongTheDecorOfDepthSeventy)
{
    auto game = startPlay();
    auto wave = makeWave(*game, {{{"a", at(480, 300, 0.7)}}, {{"a", at(480, 300, 0.7)}}});
    // The scheduler does not know this wave, so the test runs its frame by hand; zero elapsed time
    // is enough to bring the character in.
    wave->doFrame(0);
    ASSERT_EQ(wave->getRunMap().size(), 1u);
    const auto& items = game->getDepthMgr()->items();
    ASSERT_EQ(items.size(), 5u);
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(game->getLevelZone()->getChildAt(static_cast<int>(i)), items[i].mc);
        if (i > 0) {
            EXPECT_LE(items[i - 1].depth, items[i].depth);
        }
    }
    // With decor at 5, 30, 70 and 70, a character of equal depth may stand before, between or
    // after the last two. The order among equals is left open, hence 2 to 4.
    const int index = game->getLevelZone()->getChildIndex(wave->getRunMap().begin()->second.get());
    EXPECT_GE(index, 2);
    EXPECT_LE(index, 4);
}

TEST_F(GameMgrBatailleTest, TheFirstWaveComesInTheFirstFrameAndTimeRunsOnlyInPlay)
{
    auto game = readyGame(1);
    // One star gives twice the 30 s of a play without stars.
    EXPECT_EQ(game->getCtrTime(), 60000);
    play(*game);
    EXPECT_EQ(game->modeName(), "Game");
    t.tick();
    EXPECT_EQ(game->getPatterns()->getPatterns().size(), 1u);
    EXPECT_GT(game->getLevelZone()->numChildren(), 4);
    const std::int32_t left = game->getCtrTime();
    EXPECT_LT(left, 60000);
    game->switchPause(true);
    t.advance(10000);
    game->switchPause(false);
    t.tick();
    // Only the frame after the resume may count, so 40 ms leaves room for that one and not for the
    // 10 s paused.
    EXPECT_GE(game->getCtrTime(), left - 40);
    // The HUD rounds up: 59967 ms still shows 60, and 0 appears only when no time is left.
    EXPECT_EQ(shell->hud->getTimeCtr(), (game->getCtrTime() + 999) / 1000);
}

TEST_F(GameMgrBatailleTest, ScoresRunUpOnTheHudAndLivesEndThePlayOnce)
{
    auto game = startPlay();
    game->onItemDestroyedWithScore(20);
    game->onItemDestroyedWithScore(15);
    EXPECT_EQ(game->getScoreValue(), 35);
    EXPECT_EQ(shell->hud->getScoreCtr(), 35);
    // Four of the five lives go without an end. The next hit ends the play, and the two after it
    // must neither push the life below 0 nor report again.
    for (int i = 0; i < 4; ++i) {
        game->onPlayerHurt();
    }
    EXPECT_EQ(game->getLife(), 1);
    EXPECT_EQ(shell->hud->getLifeCtr(), 1);
    EXPECT_EQ(shell->gameovers, 0);
    game->onPlayerHurt();
    game->onPlayerHurt();
    game->onPlayerHurt();
    EXPECT_EQ(game->getLife(), 0);
    EXPECT_EQ(shell->gameovers, 1);
    EXPECT_TRUE(game->isPaused());
    t.advance(2000);
    EXPECT_EQ(shell->gameovers, 1);
}

TEST_F(GameMgrBatailleTest, APlayGoesFromStartToTheHudsGameOverOnce)
{
    auto game = startPlay();
    pointAt(GunX, 200);
    for (int i = 0; i < 2000 && shell->gameovers == 0; ++i) {
        // The button is held for ten frames out of every twenty, and each press moves 20 units
        // right, from 380 to 560, before starting over.
        if (i % 20 == 0) {
            press(GunX + (i % 200) - 100, 240);
        } else if (i % 20 == 10) {
            release();
        }
        t.tick();
    }
    EXPECT_EQ(shell->gameovers, 1);
    // The draws are not fixed here, so either ending is accepted.
    EXPECT_TRUE(game->getCtrTime() == 0 || game->getLife() == 0);
    EXPECT_EQ(shell->lastRecord, record);
    t.advance(5000);
    EXPECT_EQ(shell->gameovers, 1);
}

TEST_F(GameMgrBatailleTest, AFrameThatTakesTheLastLifeAndTheLastOfTheTimeEndsThePlayOnce)
{
    auto game = startPlay();
    fixRandom(0.5);
    t.tick();
    // One frame of 40 s: every wave due in it runs to its end and costs lives, and the time runs out too.
    t.clock().advance(pf::fromMilliseconds(40000));
    // Moving the clock ran no frame, so this single one sees the whole 40 s, more than the 30 s of
    // the play. Both endings fall due in it, and only one may be reported.
    t.tick();
    EXPECT_EQ(game->getLife(), 0);
    EXPECT_EQ(shell->gameovers, 1);
    EXPECT_EQ(shell->hud->getLifeCtr(), 0);
    t.advance(1000);
    EXPECT_EQ(shell->gameovers, 1);
}

TEST_F(GameMgrBatailleTest, ResetRemovesLasersAndWavesWithoutCostAndReplaysFromFullTime)
{
    auto game = startPlay();
    press(GunX, 300);
    t.tick(3);
    ASSERT_FALSE(game->getPatterns()->getPatterns().empty());
    ASSERT_FALSE(game->getLasers().empty());
    game->onPlayerHurt();
    game->reset();
    EXPECT_TRUE(game->isPaused());
    EXPECT_EQ(game->modeName(), "Void");
    // The hit had left 4 lives; 5 shows that the reset restored them and that removing the running
    // waves took none.
    EXPECT_EQ(game->getLife(), 5);
    EXPECT_EQ(game->getScoreValue(), 0);
    EXPECT_EQ(game->getCtrTime(), 30000);
    EXPECT_TRUE(game->getLasers().empty());
    EXPECT_EQ(game->getLaserZone()->numChildren(), 0);
    EXPECT_TRUE(game->getPatterns()->getPatterns().empty());
    EXPECT_FALSE(game->getPatterns()->isStarted());
    EXPECT_EQ(game->getLevelZone()->numChildren(), 4);
    EXPECT_EQ(game->getDepthMgr()->items().size(), 4u);
    // The pointer is still pressed during this second, yet no time or life may go before the next
    // play.
    t.advance(1000);
    EXPECT_EQ(game->getLife(), 5);
    EXPECT_EQ(game->getCtrTime(), 30000);
    release();
    play(*game);
    t.tick();
    EXPECT_EQ(game->getPatterns()->getPatterns().size(), 1u);
}

TEST_F(GameMgrBatailleTest, DestroyEmptiesTheContainerAndNothingRunsAfterIt)
{
    auto game = startPlay();
    press(GunX, 300);
    t.tick(5);
    // The local pointer keeps the manager object alive, so its getters can still be read after the
    // kill.
    shell->killGame();
    EXPECT_EQ(shell->gameContainer->numChildren(), 0);
    EXPECT_FALSE(game->isFraming());
    EXPECT_FALSE(game->getGun());
    EXPECT_FALSE(game->getPatterns());
    EXPECT_TRUE(game->getLasers().empty());
    release();
    // A fresh press after the end must not bring a laser or anything else back into the container.
    press(GunX, 300);
    t.advance(2000);
    EXPECT_EQ(shell->gameContainer->numChildren(), 0);
    EXPECT_EQ(shell->gameovers, 0);
    EXPECT_FALSE(isAllocated("game9_bg"));
    shell->game.reset();
}

TEST_F(GameMgrBatailleTest, TheSceneIsDrawn)
{
    auto game = startPlay();
    // Set before the first tick, so the frames that follow draw the same values on every run.
    fixRandom(0.5);
    pointAt(GunX + 120, 300);
    t.tick(45);
    const auto& running = game->getPatterns()->getPatterns().front()->getRunMap();
    ASSERT_FALSE(running.empty());
    // Held by its own pointer, because the run map is the wave's and may drop the character once
    // it is shot.
    const auto target = running.begin()->second;
    press(target->x(), target->y());
    t.tick(4);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 960, 640);
    pf::Renderer().renderStage(t.stage(), surface);
    // Cairo requires a flush before the pixel memory is read directly.
    cairo_surface_flush(surface);
    pf::writePng(surface, ::testing::TempDir() + "game9_scene.png");
    const auto pixel = [&](pf::Point at) {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        // The stride is in bytes and may exceed 960 * 4, so the row is found on the byte pointer
        // and only then read as 32-bit pixels. The mask drops the alpha in the top byte.
        const int stride = cairo_image_surface_get_stride(surface);
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<int>(at.y) * stride);
        return row[static_cast<int>(at.x)] & 0xFFFFFF;
    };
    // The planet of the decor; the character shot, its explosion playing.
    EXPECT_EQ(pixel({130, 190}), 0xff8a3du);
    EXPECT_EQ(game->getScoreValue(), 20);
    EXPECT_EQ(game->getPatterns()->getPatterns().front()->getExplodes().size(), 1u);
    // Released after the last pixel read; the EXPECT checks above do not leave the test early, so
    // this line is reached even when one fails.
    cairo_surface_destroy(surface);
}

} // namespace
