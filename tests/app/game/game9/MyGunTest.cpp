/*
 * Drives the gun and its lasers step by step and checks aiming, the firing cycle, the flight and
 * the arrival. A test sets the pointer or the press first and then gives the gun a frame, because
 * the gun acts on the state it finds when it runs. Shots land in the game's list of lasers, where
 * lastLaser takes the newest so that the test can pass it frames of chosen length. Only the last
 * test lets the game's ticks run both.
 */
#include "app/game/game9/MyGun.hpp"

#include "app/game/game9/MyLaser.hpp"
#include "tests/app/game/game9/BatailleTestWorld.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using batailletest::BatailleWorld;
using batailletest::GunX;
using batailletest::GunY;
using game9::MyGun;
using game9::MyLaser;

// The gun and its lasers are run by hand: no tick of the game runs in these tests unless they say so.
class MyGunTest : public BatailleWorld {
protected:
    // Runs the gun for frames of 33 ms and writes its mode after each (Wait, Shoot, ShootLatency), with a "*" for
    // each frame that fired.
    std::string runGun(GameMgrBataille& game, int frames)
    {
        // The lasers get no frame here, so their number can only grow and a larger count after the
        // frame means a shot. ShootLatency becomes "L" because its first letter would read the
        // same as Shoot.
        std::string out;
        for (int i = 0; i < frames; ++i) {
            const std::size_t before = game.getLasers().size();
            game.getGun()->doFrame(33);
            const std::string_view mode = game.getGun()->modeName();
            out += std::string(mode == "ShootLatency" ? "L" : mode.substr(0, 1)) +
                   (game.getLasers().size() > before ? "*" : "") + " ";
        }
        return out;
    }
    std::shared_ptr<MyLaser> lastLaser(GameMgrBataille& game)
    {
        return game.getLasers().empty() ? nullptr : game.getLasers().back();
    }
};

TEST(MyGunRules, TheAngleFromUpTurnsClockwiseAndPointsDownAt180)
{
    // The zero vector is expected to give 90, the same as level to the right, so a pointer right
    // on the gun still yields a finite angle.
    const struct {
        double dx;
        double dy;
        double angle;
    } cases[] = {{0, -100, 0},   {100, -100, 45}, {-100, -100, -45}, {100, 0, 90},
                 {-100, 0, -90}, {0, 100, 180},   {0, 0, 90}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << " " << c.dy);
        EXPECT_NEAR(MyGun::aimAngle({c.dx, c.dy}), c.angle, 1e-9);
    }
}

TEST_F(MyGunTest, TheGunFollowsThePointerWithinItsArcAndAimsOnlyFarEnough)
{
    // A shot gets a destination from a distance of 180 on and up to 80 degrees from upright, both
    // limits included. Level at 300 is far enough, but its 90 degrees are cut to 80 and the laser
    // flies blind.
    const struct {
        const char* name;
        double dx;
        double dy;
        double rotation;
        bool aimed;
    } cases[] = {
        {"179 above", 0, -179, 0, false},
        {"180 above", 0, -180, 0, true},
        {"far up right", 300, -300, 45, true},
        {"level on the right", 300, 0, 80, false},
        {"level on the left", -300, 0, -80, false},
        {"below", 0, 30, 80, false},
        {"at 80 degrees", 300 * std::sin(80 * M_PI / 180), -300 * std::cos(80 * M_PI / 180), 80, true},
    };
    auto game = startPlay();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        press(GunX + c.dx, GunY + c.dy);
        game->getGun()->doFrame(33);
        EXPECT_EQ(game->getGun()->modeName(), "Shoot");
        EXPECT_NEAR(game->getGun()->getRotation(), c.rotation, 1e-6);
        const auto laser = lastLaser(*game);
        ASSERT_TRUE(laser);
        EXPECT_EQ(laser->getDest().has_value(), c.aimed);
        if (c.aimed) {
            EXPECT_NEAR(laser->getDest()->x, GunX + c.dx, 1e-6);
            EXPECT_NEAR(laser->getDest()->y, GunY + c.dy, 1e-6);
        }
        // The laser's angle is measured from pointing right and the gun's from pointing up, so
        // straight up is 0 for the gun and -90 for the laser.
        EXPECT_NEAR(laser->getAsset()->rotation(), c.rotation - 90, 1e-6);
        // After the release, a long frame and a short one take the gun back to Wait, so the next
        // case starts with a fresh shot.
        release();
        game->getGun()->doFrame(1000);
        game->getGun()->doFrame(33);
        ASSERT_EQ(game->getGun()->modeName(), "Wait");
    }
}

TEST_F(MyGunTest, AHeldPressFiresAfterTheClipAndTheLatency)
{
    auto game = startPlay();
    press(GunX, 200);
    // Fire, the firing clip's 6 frames (its last is never shown), 100 ms of latency, a frame in Wait, fire.
    EXPECT_EQ(runGun(*game, 13), "S* S S S S S L L L L W S* S ");
}

TEST_F(MyGunTest, ARenewedPressDuringTheClipFiresOneFrameAfterItWithoutLatency)
{
    auto game = startPlay();
    press(GunX, 200);
    std::string out = runGun(*game, 2);
    release();
    out += runGun(*game, 1);
    press(GunX, 200);
    out += runGun(*game, 6);
    EXPECT_EQ(out, "S* S S S S S W S* S ");
}

TEST_F(MyGunTest, APressLetGoBeforeTheFrameFiresNothingAndLatencyEndsOnRelease)
{
    auto game = startPlay();
    press(GunX, 200);
    release();
    EXPECT_EQ(runGun(*game, 2), "W W ");
    EXPECT_TRUE(game->getLasers().empty());
    press(GunX, 200);
    // These eight frames stop in the second L, well short of 100 ms, so it is the release that
    // brings W in the next frame.
    std::string out = runGun(*game, 8);
    release();
    out += runGun(*game, 1);
    press(GunX, 200);
    out += runGun(*game, 2);
    EXPECT_EQ(out, "S* S S S S S L L W S* S ");
}

TEST_F(MyGunTest, APauseForgetsTheHeldPressAndResumePlaysTheIdleClip)
{
    auto game = startPlay();
    press(GunX, 200);
    game->switchPause(true);
    game->switchPause(false);
    // No release was sent: the pause itself clears the press, or the gun would fire on the first
    // frame after resuming.
    EXPECT_FALSE(game->getGun()->isControlDown());
    EXPECT_EQ(runGun(*game, 2), "W W ");
    auto normal = std::dynamic_pointer_cast<pf::MovieClip>(
        std::dynamic_pointer_cast<pf::DisplayObjectContainer>(game->getGun()->getGun())->getChildByName("mcNormal"));
    ASSERT_TRUE(normal);
    EXPECT_TRUE(normal->isPlaying());
    game->switchPause(true);
    EXPECT_FALSE(normal->isPlaying());
}

TEST_F(MyGunTest, ABlindLaserFliesStraightOnAndALongFrameCountsAtMostTwoFrames)
{
    auto game = startPlay();
    pointAt(GunX, 200);
    // This frame turns the gun to the pointer straight above it before getShootFrom is read, which
    // puts the muzzle 104 above the gun's point.
    game->getGun()->doFrame(33);
    game->dropShootFrom(game->getGun()->getShootFrom(), -90, std::nullopt);
    const auto laser = lastLaser(*game);
    ASSERT_TRUE(laser);
    EXPECT_NEAR(laser->getMaxDt(), 2000.0 / 30, 1e-9);
    const pf::Point from = laser->getFrom();
    EXPECT_NEAR(from.x, GunX, 1e-6);
    EXPECT_NEAR(from.y, GunY - 104, 1e-6);
    // The 500 ms are cut to 2000 / 30 and counted as 66 whole ms. At 6 units per ms the laser has
    // risen 396, and with 34 of its 100 ms left its scale is 0.15 + 0.85 x 0.34 = 0.439.
    laser->doFrame(500);
    EXPECT_EQ(laser->getCurTime(), 66);
    EXPECT_NEAR(laser->getAsset()->x(), from.x, 1e-6);
    EXPECT_NEAR(laser->getAsset()->y(), from.y - 6 * 66, 1e-6);
    EXPECT_NEAR(laser->getAsset()->scaleX(), 0.15 + 0.85 * 0.34, 1e-9);
    laser->doFrame(34);
    EXPECT_EQ(laser->getCurTime(), 100);
    EXPECT_EQ(game->getLasers().size(), 1u);
    // At exactly 100 ms the laser is still in the list; one more ms removes it, and without a
    // destination it leaves no explosion.
    laser->doFrame(1);
    EXPECT_TRUE(game->getLasers().empty());
    EXPECT_EQ(game->getLaserZone()->numChildren(), 0);
}

TEST_F(MyGunTest, AnAimedLaserThatFindsNoCharacterShowsAMissExplosionAtItsPoint)
{
    auto game = startPlay();
    const pf::Point point{GunX + 200, 200};
    game->dropShootFrom(game->getGun()->getShootFrom(), -60, point);
    const auto laser = lastLaser(*game);
    ASSERT_TRUE(laser);
    EXPECT_DOUBLE_EQ(laser->getDistRate(), 1);
    const pf::Point from = laser->getFrom();
    // With a distance rate of 1 the flight takes 100 ms, so 50 ms is the middle of the straight
    // line to the point and the scale is 0.15 + 0.85 x 0.5.
    laser->doFrame(50);
    EXPECT_NEAR(laser->getAsset()->x(), (from.x + point.x) / 2, 1e-6);
    EXPECT_NEAR(laser->getAsset()->y(), (from.y + point.y) / 2, 1e-6);
    EXPECT_NEAR(laser->getAsset()->scaleX(), 0.575, 1e-9);
    laser->doFrame(50);
    EXPECT_NEAR(laser->getAsset()->x(), point.x, 1e-6);
    // The explosion replaces the laser's picture in the zone at the scale the flight ended with,
    // and the laser stays in the game's list until that clip is over.
    laser->doFrame(1);
    EXPECT_EQ(laser->modeName(), "Explode");
    ASSERT_TRUE(laser->getAsset());
    EXPECT_EQ(laser->getAsset()->desc()->id, "game9_laser_explode_empty");
    EXPECT_DOUBLE_EQ(laser->getAsset()->x(), point.x);
    EXPECT_DOUBLE_EQ(laser->getAsset()->scaleX(), 0.15);
    EXPECT_EQ(game->getLaserZone()->numChildren(), 1);
    laser->doFrame(33);
    EXPECT_EQ(laser->modeName(), "Explode");
    const auto clip = std::dynamic_pointer_cast<pf::MovieClip>(laser->getAsset()->content());
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->isPlaying());
    game->switchPause(true);
    EXPECT_FALSE(clip->isPlaying());
    game->switchPause(false);
    EXPECT_TRUE(clip->isPlaying());
    finishClip(laser->getAsset());
    laser->doFrame(33);
    EXPECT_TRUE(game->getLasers().empty());
    EXPECT_EQ(game->getLaserZone()->numChildren(), 0);
}

TEST_F(MyGunTest, AnAimedLaserFliesByTheDistanceOfTheCharacterAndExplodesIt)
{
    auto game = startPlay();
    fixRandom(0.5);
    game->getPatterns()->doFrame(0);
    ASSERT_EQ(game->getPatterns()->getPatterns().size(), 1u);
    const auto& wave = game->getPatterns()->getPatterns().front();
    const auto [name, character] = *wave->getRunMap().begin();
    const pf::Point point{character->x(), character->y()};
    game->dropShootFrom(game->getGun()->getShootFrom(), -90, point);
    const auto laser = lastLaser(*game);
    ASSERT_TRUE(laser);
    const double rate = GameMgrBataille::fromScaleToDistRate(character->scaleX());
    // The rate has a floor of 0.1, so a flight lasts at least 10 ms; a rate of 0.4 would give 40
    // ms.
    EXPECT_NEAR(laser->getDistRate(), std::max(rate, 0.1), 1e-9);
    EXPECT_NEAR(laser->getKeepAliveMod(), std::max(rate, 0.1) * 100, 1e-9);
    for (int i = 0; i < 10 && !game->getLasers().empty(); ++i) {
        laser->doFrame(20);
    }
    EXPECT_TRUE(game->getLasers().empty());
    EXPECT_TRUE(wave->getOverMap().contains(name));
    EXPECT_EQ(wave->getExplodes().size(), 1u);
    EXPECT_EQ(game->getScoreValue(), 20);
    EXPECT_EQ(game->getLaserZone()->numChildren(), 0);
}

TEST_F(MyGunTest, InPlayTheLasersRunInTheGamesFrames)
{
    auto game = startPlay();
    press(GunX, 200);
    t.tick();
    ASSERT_EQ(game->getLasers().size(), 1u);
    EXPECT_GT(game->getLasers().front()->getCurTime(), 0) << "a laser fired in a frame runs in that frame";
    // Without the release the gun would fire again during the next ticks and the list might not be
    // empty at the end.
    release();
    t.tick(20);
    EXPECT_TRUE(game->getLasers().empty());
}

} // namespace
