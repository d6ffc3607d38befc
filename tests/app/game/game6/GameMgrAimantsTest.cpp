/*
 * Drives a whole magnet game through a simulated shell, clock and pointer, and checks its state,
 * layers, loaded assets and error messages from the first load to its destruction. Tests either
 * start a play and let ticks run the game, or leave it paused and call doPirateFrame or
 * doPirateBounce by hand, so that one call is exactly one step of one pirate. A finished level
 * passes from Play through EndOfGame, StartNextLevelTrans, a load in Void and EndNextLevelTrans
 * back to Play, and the frame counts below rest on that order. Random draws come from one number
 * that a test may change while the game runs.
 */
#include "app/game/game6/GameMgrAimants.hpp"

#include "app/game/game6/BounceTable.hpp"
#include "app/game/game6/MagnetRules.hpp"
#include "app/game/game6/MyPirate.hpp"
#include "framework/assets/AssetDesc.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "platform/render/Renderer.hpp"
#include "tests/app/game/frame/GameTestWorld.hpp"
#include "tests/app/game/frame/LogLines.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

using game6::MyPirate;

namespace {

// Level 1 of the real data: a wall block from (450, 250) to (510, 430), the hole at (720, 400), spot 0 at
// (220, 250). With every random draw at 0 the first level is level 1 and its pirate is kind "1" on spot 0.
constexpr pf::Point Hole{720, 400};

// The initializer of draw runs before the constructor body even though the member stands last, so
// the source installed there already has a number to read.
class GameMgrAimantsTest : public gametest::GameWorld {
protected:
    GameMgrAimantsTest()
    {
        // The lambda keeps its own copy of the shared pointer and not the fixture. A test that
        // writes to *draw therefore changes the next draw without installing another source: among
        // two candidate levels, 0 takes the first and 0.99 the second.
        t.runtime().randomSource().setSource([draw = draw] { return *draw; });
    }
    // An empty function takes the source out again, so the runtime is not left holding this test's
    // callback.
    ~GameMgrAimantsTest() override { t.runtime().randomSource().setSource({}); }

    std::shared_ptr<GameMgrAimants> startPlay()
    {
        auto game = startGame<GameMgrAimants>();
        play(*game);
        return game;
    }
    // The reference is good only while the game keeps that pirate. Loading the next level empties
    // the list, so tests that go on past a level must fetch it again.
    MyPirate& firstPirate(GameMgrAimants& game) { return *game.getPirates().at(0); }
    bool locked() const { return device->isLocked(); }
    std::int64_t now() { return t.runtime().timerMs(); }
    // Ticks until the game's mode is the one named, at most `limit` frames; the frames ticked.
    int tickUntilMode(GameMgrAimants& game, std::string_view mode, int limit = 600)
    {
        int frames = 0;
        // A mode that already holds costs no tick and gives 0. A mode that is not reached gives
        // the limit itself, which is why callers assert a result below it instead of checking the
        // mode afterwards.
        while (game.modeName() != mode && frames < limit) {
            t.tick();
            ++frames;
        }
        return frames;
    }
    bool isLevelClipPlaying(GameMgrAimants& game)
    {
        auto picture = game.getLevelTopo()
                           ? std::dynamic_pointer_cast<pf::DisplayObjectContainer>(game.getLevelTopo()->export_)
                           : nullptr;
        // The first bitmap clip among the level's children decides. Without a level, or without
        // such a clip, the loop finds nothing and the helper fails the test, so that a false
        // result cannot be mistaken for a clip that merely stands still.
        for (int i = 0; picture && i < picture->numChildren(); ++i) {
            if (auto whirl = std::dynamic_pointer_cast<BitmapMovieClip>(picture->getChildAt(i))) {
                return whirl->isPlaying();
            }
        }
        ADD_FAILURE() << "no black hole clip in the level";
        return false;
    }

    std::shared_ptr<double> draw = std::make_shared<double>(0.0);
};

} // namespace

TEST_F(GameMgrAimantsTest, ReadyShowsTheFirstLevelStillAndPaused)
{
    auto game = startGame<GameMgrAimants>();
    EXPECT_EQ(shell->hudType, "score_time");
    EXPECT_EQ(game->gameId(), "6");
    EXPECT_EQ(game->getScore(), nullptr);
    EXPECT_EQ(game->getDrawnLevel(), 1);
    EXPECT_TRUE(game->getIsFirstLvlPreloaded());
    EXPECT_TRUE(isAllocated("game6_level1"));
    EXPECT_TRUE(isAllocated("game6_bg"));
    EXPECT_FALSE(isAllocated("game6_level2"));
    EXPECT_TRUE(game->isPaused());
    EXPECT_EQ(game->modeName(), "Void");
    // Thirty seconds is the play time of a record without stars; the replay test below gives the
    // record one star and expects 60000 ms.
    EXPECT_EQ(shell->hud->getTimeCtr(), 30);

    // Back to front: background, level, pirates, disk layer (the disk not shown).
    const auto& box = shell->gameContainer;
    ASSERT_EQ(box->numChildren(), 4);
    EXPECT_EQ(box->getChildAt(1), game->getLevelTopoZone());
    EXPECT_EQ(box->getChildAt(2), game->getPirateZone());
    EXPECT_EQ(box->getChildAt(3), game->getDiskZone());
    // The disk object exists from the start but has no parent until it is shown. Later tests
    // therefore ask for its parent, not for a null pointer, to tell whether it is on the stage.
    EXPECT_EQ(game->getDiskZone()->numChildren(), 0);
    EXPECT_NE(game->getDisk(), nullptr);
    EXPECT_DOUBLE_EQ(game->getLevelTopoZone()->alpha(), 1);

    ASSERT_EQ(game->getPirates().size(), 1u);
    const MyPirate& pirate = firstPirate(*game);
    EXPECT_EQ(pirate.kind, "1");
    EXPECT_DOUBLE_EQ(pirate.position().x, 220);
    EXPECT_DOUBLE_EQ(pirate.position().y, 250);
    EXPECT_FALSE(pirate.zone->visible());
    EXPECT_DOUBLE_EQ(pirate.shade->x(), 5.05);
    EXPECT_DOUBLE_EQ(pirate.shade->y(), 4.85);
    EXPECT_EQ(pirate.container->getChildAt(0), pirate.pulse);
    EXPECT_EQ(pirate.container->getChildAt(1), pirate.zone);
    // This width is also the distance below which two running pirates push each other, and the
    // pair test further down divides by the same 68.
    EXPECT_DOUBLE_EQ(pirate.zoneWidth(), 68);
    EXPECT_EQ(game->getBounceTable().nbPoints(), 12);
    EXPECT_FALSE(isLevelClipPlaying(*game));

    // The wall pieces under the HUD lie on the visible top and edges.
    auto wall = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(game->levelTemplateChild("mcWall"));
    ASSERT_NE(wall, nullptr);
    auto band = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(wall->getChildByName("mcHUD"));
    ASSERT_NE(band, nullptr);
    // The pieces are compared with the device's visible rectangle rather than with fixed numbers,
    // because that rectangle depends on the screen and need not match the stage's own size.
    EXPECT_DOUBLE_EQ(band->y(), device->mobileFullscreenRect().top());
    EXPECT_DOUBLE_EQ(band->getChildByName("mcTL")->x(), device->mobileFullscreenRect().left());
    EXPECT_DOUBLE_EQ(band->getChildByName("mcTR")->x(), device->mobileFullscreenRect().right());
}

TEST_F(GameMgrAimantsTest, LevelsQualifyByTheirRangeAndTheLastOneIsTakenOut)
{
    const struct {
        double rate;
        std::vector<int> levels;
    } ranges[] = {{0, {1, 2}},   {0.2, {1, 2, 3}}, {0.4, {2, 3, 4}}, {0.6, {3, 4, 5}},
                  {0.8, {4, 5}}, {1, {4, 5}},      {1.5, {}},        {-0.1, {}}};
    // Ranges overlap and include both ends: level 4 serves from 0.4 up to 1, and at exactly 1 both
    // 4 and 5 still qualify. Outside 0 to 1 the list is empty, which leads to the fallback tested
    // below.
    for (const auto& c : ranges) {
        EXPECT_EQ(GameMgrAimants::levelCandidates(c.rate), c.levels) << c.rate;
    }

    SavedDatasPelmoGame last;
    last.setKeyValue("lastLvl", "1");
    SavedDatasPelmoGame junk;
    junk.setKeyValue("lastLvl", "abc");
    const struct {
        double rate;
        const SavedDatasPelmoGame* record;
        double r;
        int level;
    } draws[] = {{0, &last, 0, 2},      {0, &last, 0.99, 2},   {0.2, &last, 0, 2},
                 {0.2, &last, 0.99, 3}, {0, &junk, 0, 1},      {0, &junk, 0.99, 2},
                 {0, nullptr, 0.6, 2},  {0.8, &last, 0.49, 4}, {0.8, &last, 0.5, 5}};
    // The last level started is removed first, then r picks from what remains. At rate 0.2 with
    // level 1 last, {1, 2, 3} becomes {2, 3}, so 0 gives 2 and 0.99 gives 3. A record that does
    // not hold a number removes nothing, and neither does a null record. With {4, 5}, the choice
    // changes at r = 0.5.
    for (const auto& c : draws) {
        EXPECT_EQ(GameMgrAimants::drawLevelAt(c.rate, c.record, c.r), c.level) << c.rate << " " << c.r;
    }

    // No level qualifies: the one of the nearest range, the lowest of equals.
    EXPECT_EQ(GameMgrAimants::drawLevelAt(1.5, &last, 0), 4);
    EXPECT_EQ(traces.count("GameMgrAimants::drawLevel : pas de niveau pour un taux de 1.5 ; niveau le plus proche : 4"),
              1);
    // The fallback looks at distance only. Levels 1 and 2 both begin at 0 and are equally near to
    // -0.1, so the lower one wins even though level 1 was the last started and r is 0.99.
    EXPECT_EQ(GameMgrAimants::drawLevelAt(-0.1, &last, 0.99), 1);
    // The rate is written without padding: 0.2 stays "0.2" and a whole 1 has no decimals. The text
    // is compared as a whole, so a change of number format shows up here.
    EXPECT_EQ(GameMgrAimants::noLevelMessage(0.2), "GameMgrAimants::drawLevel : pas de niveau pour un taux de 0.2");
    EXPECT_EQ(GameMgrAimants::noLevelMessage(1), "GameMgrAimants::drawLevel : pas de niveau pour un taux de 1");
}

TEST_F(GameMgrAimantsTest, ARateWithoutALevelIsReportedAtLoadAndPlaysTheNearestLevel)
{
    // Levels 1 and 2 no longer start at 0: rate 0 has no level, level 1 lies nearest.
    const auto setMin = [](int level, const char* min) {
        // This edits the shared asset description that the level draw reads its ranges from, so it
        // has to happen before the game is started.
        AssetsMgr::getInstance()
            .getAssetDescById("game6_level" + std::to_string(level))
            ->sharedProperties.datas["min"] = min;
    };
    setMin(1, "0.1");
    setMin(2, "0.3");
    gametest::LogLines log;
    auto game = startGame<GameMgrAimants>();
    // The whole list of error lines is compared, which also fixes their order and rules out a
    // further error. The first comes from the check at init, the second from the draw, which then
    // goes on with level 1 because 0.1 lies closer to 0 than 0.3 does.
    EXPECT_EQ(log.at(pf::Level::Error),
              (std::vector<std::string>{
                  "ERROR : GameMgrAimants::init : pas de niveau pour un taux de 0",
                  "GameMgrAimants::drawLevel : pas de niveau pour un taux de 0 ; niveau le plus proche : 1",
              }));
    EXPECT_EQ(game->getDrawnLevel(), 1);
    ASSERT_TRUE(game->getLevelTopo());
    EXPECT_EQ(game->getPirates().size(), 1u);

    // Without any range nothing can be drawn, and that is said too.
    for (int level = 1; level <= GameMgrAimants::NB_LEVELS; ++level) {
        setMin(level, "");
    }
    log.clear();
    // An empty optional is the answer when there is not even a nearest level, so a caller has to
    // be ready for a draw without a result.
    EXPECT_EQ(GameMgrAimants::drawLevelAt(0.2, nullptr, 0), std::nullopt);
    EXPECT_EQ(
        log.at(pf::Level::Error),
        (std::vector<std::string>{"GameMgrAimants::drawLevel : pas de niveau pour un taux de 0.2 ; aucun niveau"}));
}

TEST_F(GameMgrAimantsTest, TheFirstDrawLeavesOutTheLevelLastStarted)
{
    auto game = std::make_shared<GameMgrAimants>();
    record = std::make_shared<SavedDatasPelmoGame>();
    record->setKeyValue("lastLvl", "1");
    shell->game = game;
    // The game is initialised by hand because its first draw happens inside init: the record must
    // already name the last level at that moment. The drawn level is checked before any tick for
    // the same reason.
    game->init(*shell, shell->gameContainer, record);
    EXPECT_EQ(game->getDrawnLevel(), 2);
    // The loop ends as soon as the shell hears that the game is ready. The cap keeps a load that
    // never ends from hanging the run, and the assertion after it then reports the failure.
    for (int i = 0; i < 300 && shell->ready == 0; ++i) {
        t.tick();
    }
    ASSERT_EQ(shell->ready, 1);
    EXPECT_TRUE(isAllocated("game6_level2"));
    EXPECT_FALSE(isAllocated("game6_level1"));
}

TEST_F(GameMgrAimantsTest, TheFirstPlayStartsAtOnceAndStoresTheLevel)
{
    auto game = startGame<GameMgrAimants>();
    // The level is recorded when play starts, not when it is drawn or loaded. A level that was
    // prepared but never played is thus not taken out of the next draw.
    EXPECT_FALSE(record->getKeyValue("lastLvl"));
    play(*game);
    EXPECT_FALSE(game->isPaused());
    EXPECT_EQ(game->modeName(), "Play");
    EXPECT_FALSE(locked());
    EXPECT_EQ(record->getKeyValue("lastLvl"), "1");
    EXPECT_TRUE(isLevelClipPlaying(*game));
    t.tick(30);
    EXPECT_LT(game->getCtrTime(), 30000);
    // Thirty frames may cost less than 1500 ms, that is under 50 ms each. The bounds prove that
    // the clock runs with the frames without tying the test to an exact frame length.
    EXPECT_GT(game->getCtrTime(), 28500);
}

TEST_F(GameMgrAimantsTest, TheDiskFadesInUnderTheFingerAndOutFromWhereItStood)
{
    auto game = startPlay();
    const auto& disk = game->getDisk();
    t.stage().pointer().press({500, 300});
    t.tick();
    // The press only takes effect on the next frame, and that frame shows the disk at alpha 0. The
    // time is read right after it, as the start of the 250 ms fade.
    ASSERT_EQ(game->getDiskMode(), GameMgrAimants::DiskMode::Appear);
    const std::int64_t shown = now();
    EXPECT_EQ(disk->parent(), game->getDiskZone().get());
    EXPECT_DOUBLE_EQ(disk->alpha(), 0);
    EXPECT_DOUBLE_EQ(disk->x(), 500);

    // While it fades in it pushes, and it follows the finger.
    t.stage().pointer().move({520, 310});
    t.tick(3);
    // The alpha is worked out from the time really passed, not from a number of frames: 100 ms
    // after the disk was shown it would be 0.4.
    const double alpha = static_cast<double>(now() - shown) / 250;
    EXPECT_NEAR(disk->alpha(), alpha, 1e-9);
    EXPECT_DOUBLE_EQ(disk->x(), 520);
    EXPECT_DOUBLE_EQ(disk->y(), 310);
    EXPECT_NE(game->getDiskForceAt({600, 310}).x, 0);

    // Released: it fades out from the alpha reached, over that share of the fade, and pushes no more.
    t.stage().pointer().release({520, 310});
    t.tick();
    const std::int64_t released = now();
    EXPECT_EQ(game->getDiskMode(), GameMgrAimants::DiskMode::Disappear);
    EXPECT_DOUBLE_EQ(game->getDiskForceAt({600, 310}).x, 0);
    while (disk->parent() && now() - released < 1000) {
        t.tick();
    }
    EXPECT_FALSE(disk->parent());
    EXPECT_EQ(game->getDiskMode(), GameMgrAimants::DiskMode::Wait);
    // The fade-out takes the share of 250 ms that matches the alpha reached, so an alpha of 0.4
    // would need 100 ms. The tolerance is there because the end is noticed only on a tick.
    EXPECT_NEAR(static_cast<double>(now() - released), alpha * 250, 40);

    // A full fade-in, then a new press during the fade-out starts from alpha 0 at the new place.
    t.stage().pointer().press({300, 200});
    // Twelve frames outlast the fade-in, so the disk has gone over to Follow with its full alpha
    // before it is released.
    t.tick(12);
    EXPECT_EQ(game->getDiskMode(), GameMgrAimants::DiskMode::Follow);
    EXPECT_DOUBLE_EQ(disk->alpha(), 1);
    t.stage().pointer().release({300, 200});
    t.tick(3);
    EXPECT_LT(disk->alpha(), 1);
    EXPECT_GT(disk->alpha(), 0);
    // This press comes in the middle of the fade-out. The disk must not go on from its present
    // alpha, or it would jump across the stage half visible.
    t.stage().pointer().press({700, 500});
    t.tick();
    EXPECT_EQ(game->getDiskMode(), GameMgrAimants::DiskMode::Appear);
    EXPECT_DOUBLE_EQ(disk->alpha(), 0);
    EXPECT_DOUBLE_EQ(disk->x(), 700);
}

TEST_F(GameMgrAimantsTest, PauseTakesTheDiskAwayAndHoldsTheLevel)
{
    auto game = startPlay();
    t.stage().pointer().press({500, 300});
    t.tick(4);
    ASSERT_TRUE(game->getDisk()->parent());
    game->switchPause(true);
    // The pause clears the game's own note of a held finger. The pointer itself was never
    // released, so without this the disk would come back on resume.
    EXPECT_FALSE(game->getIsControlDown());
    EXPECT_FALSE(game->getDisk()->parent());
    EXPECT_EQ(game->getDiskMode(), GameMgrAimants::DiskMode::Wait);
    EXPECT_FALSE(isLevelClipPlaying(*game));
    const std::int32_t left = game->getCtrTime();
    t.advance(5000);
    EXPECT_EQ(game->getCtrTime(), left);
    game->switchPause(false);
    EXPECT_TRUE(isLevelClipPlaying(*game));
    t.tick();
    // Only the one frame after the resume may be charged to the clock. If the 5000 ms spent in the
    // pause were counted, the value would fall far below this bound.
    EXPECT_GT(game->getCtrTime(), left - 100);
    EXPECT_FALSE(game->getDisk()->parent()) << "the finger is no longer held";
}

TEST_F(GameMgrAimantsTest, AGlidingPirateStopsAfter65Frames)
{
    auto game = startGame<GameMgrAimants>();
    // The second pirate starts 150 from the top and the level's own one stands at y 250. The glide
    // is horizontal, so they stay at least 100 apart, more than the reach of 68, and y and the
    // rotation can be expected not to change.
    MyPirate& pirate = game->addPirate("2", {150, 150}, false);
    pirate.vx = 10;
    int frames = 0;
    while (pirate.vx != 0 && frames < 200) {
        game->doPirateFrame(pirate);
        ++frames;
    }
    EXPECT_EQ(frames, 65);
    // ctrRun counts the frames in which the pirate still moves, ctrPulse each frame it is in the
    // run. The 65th call brings the speed to 0, hence 64 and 65.
    EXPECT_EQ(pirate.ctrRun, 64) << "the last frame finds it stopped";
    EXPECT_DOUBLE_EQ(pirate.position().y, 150);
    EXPECT_DOUBLE_EQ(pirate.rotation(), 0);
    EXPECT_EQ(pirate.mode, MyPirate::Mode::Run);
    EXPECT_EQ(pirate.ctrPulse, 65);
}

TEST_F(GameMgrAimantsTest, OnTheHolesOriginOnlyFrictionActs)
{
    auto game = startGame<GameMgrAimants>();
    MyPirate& pirate = game->addPirate("2", Hole, false);
    // The mode is set directly so that the fall starts without a capture, which would also score
    // and end the level.
    pirate.mode = MyPirate::Mode::BlackHole;
    pirate.vx = 1;
    pirate.va = 5;
    game->doPirateFrame(pirate);
    // At the origin there is no direction toward the hole, so only the losses remain: velocity
    // keeps 97 % and spin 90 % per frame. The position then moves by the reduced velocity, 0.97,
    // not by the old one.
    EXPECT_DOUBLE_EQ(pirate.vx, 0.97);
    EXPECT_DOUBLE_EQ(pirate.vy, 0);
    EXPECT_DOUBLE_EQ(pirate.va, 4.5);
    EXPECT_DOUBLE_EQ(pirate.position().x, Hole.x + 0.97);
    EXPECT_EQ(pirate.ctrFall, 1);

    // Off the origin, the pull and the carry wind it round the hole, inward.
    pirate.setPosition({Hole.x + 30, Hole.y});
    pirate.vx = 0;
    pirate.vy = 0;
    game->doPirateFrame(pirate);
    EXPECT_LT(pirate.vx, 0);
    EXPECT_LT(pirate.vy, 0) << "pulled inward and carried along the tangent";
}

TEST_F(GameMgrAimantsTest, PiratesPushEachOtherOnlyWhileBothRun)
{
    auto game = startGame<GameMgrAimants>();
    // Just inside the reach (68): a push too weak to move them.
    MyPirate& a = game->addPirate("2", {300, 560}, false);
    MyPirate& b = game->addPirate("3", {367, 560}, true);
    game->doPirateFrame(a);
    // At a distance of 67 the push is 1 - 67/68, about 0.015. That is below the least running
    // speed of 0.2, so the velocity is set back to 0 and the frame does not count as running.
    EXPECT_DOUBLE_EQ(a.vx, 0);
    EXPECT_EQ(a.ctrRun, 0);
    // Closer, they part.
    b.setPosition({330, 560});
    const pf::Point push = game->getPirateRepel(a);
    // The push falls linearly from 1 at no distance to 0 at 68: at 30 it is about 0.56. It points
    // from b to a, which is to the left, hence the minus sign.
    EXPECT_NEAR(push.x, -(1 - 30.0 / 68), 1e-12);
    EXPECT_DOUBLE_EQ(push.y, 0);
    // A falling pirate neither pushes nor is pushed.
    b.mode = MyPirate::Mode::BlackHole;
    const pf::Point none = game->getPirateRepel(a);
    EXPECT_DOUBLE_EQ(none.x, 0);
    EXPECT_TRUE(b.isMirrored());
    EXPECT_DOUBLE_EQ(b.asset->scaleX(), -1);
    EXPECT_DOUBLE_EQ(b.zone->scaleX(), -1);
}

TEST_F(GameMgrAimantsTest, WallsAndTheVisibleEdgeStopThePirates)
{
    auto game = startGame<GameMgrAimants>();
    // The hit test works in stage coordinates, while the points in the table are written in those
    // of the game's container.
    const auto stage = [&](pf::Point p) { return shell->gameContainer->localToGlobal(p); };
    const struct {
        pf::Point at;
        bool touches;
    } points[] = {{{480, 340}, true}, {{200, 400}, false}, {{5, 300}, true}, {{955, 300}, true}, {{480, 635}, true},
                  {{11, 300}, false}, {{480, 40}, true},   {{40, 40}, true}, {{920, 60}, true},  {{200, 60}, false}};
    // The pairs bracket the borders: x 5 touches the left edge and 11 no longer does. At the top,
    // y 60 is free at x 200 but still touches at x 920, because the corner piece reaches lower.
    for (const auto& c : points) {
        EXPECT_EQ(game->testBounceOnHitPt(stage(c.at)), c.touches) << c.at.x << "," << c.at.y;
    }

    // Into the wall: stopped before it, the velocity into it gone.
    MyPirate& head = game->addPirate("2", {380, 340}, false);
    head.vx = 6;
    for (int i = 0; i < 40; ++i) {
        game->doPirateFrame(head);
        // The position is checked on each frame, not just at the end, so a pirate that dips into
        // the wall and is pushed back out again also fails.
        EXPECT_LT(head.position().x, 450 - 20) << i;
    }
    EXPECT_LT(std::abs(head.vx), 0.5);

    // Slanting into it: it slides along. (Pirates out of the run push no one.)
    head.mode = MyPirate::Mode::Void;
    MyPirate& slant = game->addPirate("3", {400, 280}, false);
    slant.vx = 6;
    slant.vy = 3;
    for (int i = 0; i < 15; ++i) {
        game->doPirateFrame(slant);
    }
    EXPECT_LT(slant.position().x, 450 - 20);
    EXPECT_GT(slant.position().y, 300);

    // Touching while moving away: the velocity is kept, the push acts.
    slant.mode = MyPirate::Mode::Void;
    MyPirate& away = game->addPirate("4", {540, 340}, false);
    away.vx = 3;
    // Thirty units from the wall's right side the pirate already touches it. Without this
    // assertion, the rest would also pass for a pirate in the open.
    ASSERT_TRUE(game->seekPirateBounce(away).has_value());
    game->doPirateFrame(away);
    // 2.82 is 94 % of 3, the ordinary friction of one frame, so the contact took nothing from a
    // velocity that already leads away. The position moves further than 2.82 because the contact
    // adds its own push.
    EXPECT_DOUBLE_EQ(away.vx, 2.82);
    EXPECT_GT(away.position().x, 540 + 2.82);
}

TEST_F(GameMgrAimantsTest, ABounceWithoutARealPushLeavesThePirateAlone)
{
    auto game = startGame<GameMgrAimants>();
    // The game's table rebuilt on an outline of three points: the run 0..1 reaches a hair's breadth beyond its
    // ends (a push of 1e-12 along -y), the run 1..1 a whole unit.
    auto& table = const_cast<game6::BounceTable&>(game->getBounceTable());
    table.build({{-1, 0}, {1, 0}, {0, 1e-12}});
    // Both ranges must have a depth above 0, or the bounce could leave the pirate alone for that
    // reason and the tiny push would go untested.
    ASSERT_GT(table.entry(0, 1).d, 0);
    ASSERT_GT(table.entry(1, 1).d, 0);
    MyPirate& pirate = game->addPirate("1", {300, 400}, false);
    const struct {
        double vx;
        double vy;
    } moves[] = {{3, 2}, {-3, 2}, {0, 5}};
    for (const auto& m : moves) {
        pirate.setPosition({300, 400});
        pirate.vx = m.vx;
        pirate.vy = m.vy;
        pirate.fa = 0;
        game->doPirateBounce(pirate, 0, 1);
        // Exact comparison is intended. Doubles near 400 lie far closer together than 1e-12, so
        // even a shift by the tiny push would be seen. The velocities all have a part against that
        // push, the case in which a real bounce would change them.
        EXPECT_EQ(pirate.position(), (pf::Point{300, 400}));
        EXPECT_EQ(pirate.fa, 0);
        EXPECT_EQ(pirate.vx, m.vx);
        EXPECT_EQ(pirate.vy, m.vy);
    }
    // A real push still moves, spins and steers it.
    pirate.vx = -3;
    pirate.vy = 2;
    game->doPirateBounce(pirate, 1, 1);
    EXPECT_NE(pirate.position(), (pf::Point{300, 400}));
    EXPECT_NE(pirate.fa, 0);
}

TEST_F(GameMgrAimantsTest, ACapturedPirateSpiralsInScoresAndTheNextLevelFadesIn)
{
    auto game = startPlay();
    MyPirate& pirate = firstPirate(*game);
    pirate.setPosition(Hole);
    t.tick();
    EXPECT_EQ(pirate.mode, MyPirate::Mode::BlackHole);
    // The score is given at the capture, not when the pirate vanishes. A pirate that has hardly
    // moved earns the full 230.
    EXPECT_EQ(game->getScoreValue(), 230);
    EXPECT_EQ(game->modeName(), "EndOfGame");
    EXPECT_EQ(game->getCtrLvl(), 1);
    const std::int32_t left = game->getCtrTime();

    // Hidden at the end of the 162nd frame after its capture, then the level fades out over 15 frames.
    t.tick(161);
    EXPECT_TRUE(pirate.container->visible());
    EXPECT_EQ(pirate.mode, MyPirate::Mode::Disappear);
    EXPECT_EQ(pirate.ctrRun, 0);
    t.tick();
    EXPECT_FALSE(pirate.container->visible());
    // This is the last use of the pirate reference. The level change empties the list, and the
    // reference must not be touched after that.
    EXPECT_NEAR(pirate.container->scaleX(), 0.1, 1e-9);
    EXPECT_EQ(game->modeName(), "StartNextLevelTrans");
    t.tick(7);
    EXPECT_NEAR(game->getLevelTopoZone()->alpha(), 1 - 7.0 / 15, 1e-9);

    // A pause during the fade holds it.
    game->switchPause(true);
    t.tick(10);
    // The counter had reached 7 before the pause and ten frames leave it there. The eight ticks
    // after the resume then complete the 15 frames of the fade.
    EXPECT_EQ(game->getCtrState(), 7);
    game->switchPause(false);
    t.tick(8);

    // Loading the next level behind the lock: level 1 is out (the last started), level 2 drawn.
    EXPECT_EQ(game->modeName(), "Void");
    EXPECT_TRUE(locked());
    EXPECT_FALSE(isAllocated("game6_level1"));
    EXPECT_TRUE(game->getPirates().empty());
    EXPECT_EQ(game->getDrawnLevel(), 2);
    ASSERT_LT(tickUntilMode(*game, "EndNextLevelTrans"), 600);
    EXPECT_TRUE(isAllocated("game6_level2"));
    // The new pirates are already in place while their layer is still invisible, so the fade-in
    // shows a finished level. Input stays locked until its 15th frame.
    EXPECT_DOUBLE_EQ(game->getPirateZone()->alpha(), 0);
    ASSERT_EQ(game->getPirates().size(), 1u);
    EXPECT_TRUE(locked());
    t.tick(14);
    EXPECT_EQ(game->modeName(), "EndNextLevelTrans");
    t.tick();
    EXPECT_EQ(game->modeName(), "Play");
    EXPECT_FALSE(locked());
    EXPECT_DOUBLE_EQ(game->getLevelTopoZone()->alpha(), 1);
    EXPECT_EQ(record->getKeyValue("lastLvl"), "2");
    // The value was taken right after the capture, so the spiral, both fades and the load together
    // cost the player no time.
    EXPECT_EQ(game->getCtrTime(), left) << "the clock stands still between levels";
    t.tick();
    EXPECT_LT(game->getCtrTime(), left);
}

TEST_F(GameMgrAimantsTest, EachLevelFinishedBringsMorePirates)
{
    auto game = startGame<GameMgrAimants>(2);
    play(*game);
    // The counts follow the rates 0, 0.2, 0.4, 0.6, 0.8 and 1, one step per finished level, and
    // stop at four pirates.
    const std::size_t expected[] = {1, 1, 2, 3, 4, 4};
    std::vector<int> levels;
    for (std::size_t finished = 0; finished < std::size(expected); ++finished) {
        SCOPED_TRACE(finished);
        ASSERT_EQ(game->modeName(), "Play");
        ASSERT_EQ(game->getPirates().size(), expected[finished]);
        levels.push_back(game->getDrawnLevel());
        std::set<std::string> kinds;
        for (const auto& pirate : game->getPirates()) {
            kinds.insert(pirate->kind);
            EXPECT_TRUE(pirate->asset && pirate->shade && pirate->zone) << "every part from its pool";
        }
        EXPECT_EQ(kinds.size(), expected[finished]) << "no kind serves twice";
        if (finished + 1 == std::size(expected)) {
            break;
        }
        const std::int32_t score = game->getScoreValue();
        // The hole is read from the current level's template, since its place belongs to the level
        // and the fixed point used elsewhere holds for level 1 only.
        const auto hole = game->levelTemplateChild("mcBlackHole");
        for (const auto& pirate : game->getPirates()) {
            pirate->setPosition({hole->x(), hole->y()});
        }
        t.tick();
        // A single tick captures all of them, and each one scores separately: with three pirates
        // the score rises by 690.
        EXPECT_EQ(game->getScoreValue(), score + 230 * static_cast<int>(expected[finished]));
        ASSERT_LT(tickUntilMode(*game, "Play", 800), 800);
    }
    EXPECT_EQ(levels.front(), 1);
    for (std::size_t i = 1; i < levels.size(); ++i) {
        EXPECT_NE(levels[i], levels[i - 1]) << "the last started is left out";
    }

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 960, 640);
    pf::Renderer().renderStage(t.stage(), surface);
    pf::writePng(surface, ::testing::TempDir() + "game6_scene_hard.png");
    cairo_surface_destroy(surface);
}

TEST_F(GameMgrAimantsTest, TheLastCaptureCountsWhenTheTimeRunsOut)
{
    auto game = startPlay();
    // No cap is needed on this loop, because in Play each tick takes time off the clock.
    while (game->getCtrTime() > 40) {
        t.tick();
    }
    firstPirate(*game).setPosition(Hole);
    t.advance(40);
    // The capture and the end of the time meet here. The capture has to be counted before the game
    // over pauses the game, or the 230 would be lost.
    t.tick();
    EXPECT_EQ(shell->gameovers, 1);
    EXPECT_EQ(game->getScoreValue(), 230);
    EXPECT_TRUE(game->isPaused());
}

TEST_F(GameMgrAimantsTest, PlayAgainFadesANewLevelInOnceStarted)
{
    auto game = startPlay();
    firstPirate(*game).setPosition(Hole);
    t.tick(3);
    shell->onGameover(nullptr, nullptr);
    // The star must be in the record before the reset, which reads the play time from it: 60000 ms
    // instead of 30000.
    record->setNbStars(1);
    *draw = 0.99;
    game->reset();
    EXPECT_TRUE(game->isPaused());
    EXPECT_TRUE(locked());
    EXPECT_EQ(game->getScoreValue(), 0);
    EXPECT_EQ(game->getCtrLvl(), 0);
    EXPECT_EQ(game->getCtrTime(), 60000);
    // The draw of 0.99 has no influence: without level 1, the rate 0 leaves level 2 as the only
    // candidate.
    EXPECT_EQ(game->getDrawnLevel(), 2) << "the last started is taken out";
    EXPECT_FALSE(isAllocated("game6_level1"));
    ASSERT_LT(tickUntilMode(*game, "EndNextLevelTrans"), 600);
    t.tick(30);
    // Thirty frames are twice the length of the fade, so a counter still at 0 proves that it has
    // not begun.
    EXPECT_EQ(game->getCtrState(), 0) << "the fade waits while paused";
    EXPECT_DOUBLE_EQ(game->getLevelTopoZone()->alpha(), 0);

    play(*game);
    EXPECT_FALSE(game->getIsResetting());
    // Starting lifts the pause but not the lock. The player gets control only when the level is
    // fully visible, 15 frames later.
    EXPECT_TRUE(locked());
    EXPECT_FALSE(game->isPaused());
    t.tick(14);
    EXPECT_TRUE(locked());
    t.tick();
    EXPECT_EQ(game->modeName(), "Play");
    EXPECT_FALSE(locked());
    EXPECT_EQ(record->getKeyValue("lastLvl"), "2");
    // The shell hears of readiness once per game; a reset must not report it again.
    EXPECT_EQ(shell->ready, 1);
}

TEST_F(GameMgrAimantsTest, DestroyLeavesNothingBehind)
{
    auto game = startPlay();
    t.stage().pointer().press({500, 300});
    t.tick(3);
    shell->killGame();
    EXPECT_EQ(shell->gameContainer->numChildren(), 0);
    EXPECT_FALSE(isAllocated("game6_bg"));
    EXPECT_FALSE(isAllocated("game6_level1"));
    EXPECT_FALSE(isAllocated("game6_disk"));
    EXPECT_FALSE(game->isFraming());
    // Input and frames that arrive after the kill must find nothing left to act on. The local
    // pointer keeps the object alive so that it can still be asked whether it is framing.
    t.stage().pointer().release({500, 300});
    t.tick(10);
    shell->game.reset();
}

TEST_F(GameMgrAimantsTest, DestroyBeforeReadyFreesTheGameAndItsFirstLevel)
{
    auto game = std::make_shared<GameMgrAimants>();
    record = std::make_shared<SavedDatasPelmoGame>();
    shell->game = game;
    game->init(*shell, shell->gameContainer, record);
    t.tick();
    shell->killGame();
    // These ticks give loads that were under way time to finish. What they bring must be freed,
    // and the killed game must not announce itself as ready.
    t.tick(120);
    EXPECT_EQ(shell->ready, 0);
    EXPECT_FALSE(isAllocated("game6_bg"));
    EXPECT_FALSE(isAllocated("game6_level1"));
    EXPECT_EQ(shell->gameContainer->numChildren(), 0);
    shell->game.reset();
}

TEST_F(GameMgrAimantsTest, ALevelLoadEndingAfterDestroyIsFreed)
{
    auto game = startPlay();
    firstPirate(*game).setPosition(Hole);
    ASSERT_LT(tickUntilMode(*game, "StartNextLevelTrans"), 300);
    t.tick(15);
    // This secures the moment under test: level 1 has faded out and the load of the next level has
    // begun but not ended when the kill comes.
    ASSERT_TRUE(game->isPieceLoading());
    shell->killGame();
    t.tick(120);
    EXPECT_FALSE(isAllocated("game6_level2"));
    EXPECT_FALSE(isAllocated("game6_level1"));
    EXPECT_EQ(shell->gameContainer->numChildren(), 0);
    shell->game.reset();
}

TEST_F(GameMgrAimantsTest, TheSceneIsDrawn)
{
    auto game = startPlay();
    // The disk appears more than 200 away from the level's pirate, beyond its reach, so it is in
    // the picture without moving anything.
    t.stage().pointer().press({150, 560});
    t.tick(10);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 960, 640);
    pf::Renderer().renderStage(t.stage(), surface);
    // Cairo requires a flush before the pixel memory of a surface is read directly.
    cairo_surface_flush(surface);
    pf::writePng(surface, ::testing::TempDir() + "game6_scene.png");
    const auto pixel = [&](pf::Point at) {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        // The stride counts bytes, so the row is found on the byte pointer before the cast to
        // 32-bit pixels. The mask then drops the alpha byte.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<int>(at.y) * stride);
        return row[static_cast<int>(at.x)] & 0xFFFFFF;
    };
    // The wall's plate and its stripe.
    EXPECT_EQ(pixel({462, 300}), 0xb8b4c4u);
    EXPECT_EQ(pixel({480, 300}), 0xff8a3du);
    cairo_surface_destroy(surface);
}
