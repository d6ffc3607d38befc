/*
 * Plays the train game through its manager behind a fake shell and checks the manager, the core it
 * drives and the figures shown on the HUD. The core lays track cells ahead of a moving train, now
 * and then leaves a hole, and offers three candidate pieces in a chute. A right pick fills the
 * hole when the train arrives and scores; a wrong or missing one makes the train fall and costs a
 * life. A game comes up paused, so startPlay() adds the call that sets it running. Most tests then
 * wait for a hole, act on the chute and tick until the core's mode or the hole changes.
 */
#include "app/game/game4/GameMgrAiguillage.hpp"

#include "app/game/game4/game4_Cell.hpp"
#include "app/game/game4/game4_GameMainHuit.hpp"
#include "app/game/game4/game4_Interface.hpp"
#include "app/game/game4/game4_MainNew.hpp"
#include "platform/movie/MovieClip.hpp"
#include "platform/render/Renderer.hpp"
#include "tests/app/game/frame/GameTestWorld.hpp"
#include "toolkit/bitmapClip.hpp"
#include "toolkit/mcToBitmap.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using game4::game4_Cell;
using game4::game4_GameMainHuit;

namespace {

class GameMgrAiguillageTest : public gametest::GameWorld {
protected:
    // Tests that look at the paused state call startGame() themselves; this adds play(), without
    // which no cell is laid and no time counts.
    std::shared_ptr<GameMgrAiguillage> startPlay(int stars = 0)
    {
        auto game = startGame<GameMgrAiguillage>(stars);
        play(*game);
        return game;
    }
    // The reference stays good across reset(), which keeps the core and renews its contents. It
    // must not be used after killGame(), when the manager has let go of its host.
    static game4_GameMainHuit& core(const GameMgrAiguillage& game) { return *game.getCore(); }
    // Looks at the condition before each tick, so one that already holds costs no time. Gives up
    // after the given number of ticks and then returns false.
    bool tickUntil(const std::function<bool()>& done, int frames = 3000)
    {
        for (int i = 0; i < frames && !done(); ++i) {
            t.tick();
        }
        // Evaluated once more without a tick in between, so a condition that also records the time
        // stores the same time again.
        return done();
    }
    // Plays until a hole waits on the track with its chute shown.
    void waitForHole(GameMgrAiguillage& game)
    {
        // A failed ASSERT leaves only this helper and not the calling test, which then goes on
        // with no hole.
        ASSERT_TRUE(tickUntil([&] { return core(game).lastHole() != nullptr; }));
        // Long enough for the chute to slide in from x 1200 to its place at 855, so its candidates
        // can be pressed.
        t.advance(1600);
    }
    // Ends the game as the shell does and forgets it, for the next play of a test.
    void forgetGame()
    {
        // The game is ended while the shell still holds it, and only then are the pointers
        // dropped. The ready count goes back to 0 for the next start; the game-over count is left
        // to the caller.
        shell->killGame();
        shell->game.reset();
        shell->hud.reset();
        shell->ready = 0;
    }
    int answer(GameMgrAiguillage& game) { return core(game).chute()->vChutierAnswer; }
    // A neighbour of the right slot, wrapped round the three: answer 2 gives slot 0. Like
    // answer(), it holds only for the chute now shown.
    int wrongSlot(GameMgrAiguillage& game) { return (answer(game) + 1) % 3; }
    std::int64_t now() { return t.runtime().timerMs(); }
    static std::size_t holeIndex(const game4_GameMainHuit& c)
    {
        // Tests keep the result over many ticks and compare it with trainCell(), so it relies on
        // laid cells keeping their index. If no cell matches, the result is the number of cells.
        const auto& cells = c.cells();
        return static_cast<std::size_t>(std::find(cells.begin(), cells.end(), c.lastHole()) - cells.begin());
    }
};

TEST_F(GameMgrAiguillageTest, TheCoreLaysItsTrackAndReportsReadyOncePaused)
{
    auto game = startGame<GameMgrAiguillage>();
    EXPECT_EQ(shell->hudType, "score_time_life");
    ASSERT_NE(game->getCore(), nullptr);
    auto& c = core(*game);
    EXPECT_TRUE(game->getHost()->vStarted);
    EXPECT_FALSE(game->isRunning());
    EXPECT_FALSE(c.vRunning);
    EXPECT_EQ(game->getLives(), 5);
    EXPECT_EQ(shell->hud->getLifeCtr(), 5);
    EXPECT_EQ(game->getPlayTime(), 30000);
    EXPECT_TRUE(c.cellPicture()->vConversion);
    EXPECT_TRUE(c.holePicture()->vConversion);
    EXPECT_EQ(t.stage().quality(), MySystem::initialQuality().value_or(pf::RenderQuality::Low));

    // Layers: background, track at x 320 with the camera above -300, then the chute.
    ASSERT_EQ(c.numChildren(), 3);
    EXPECT_EQ(c.getChildAt(1), c.trackLayer());
    EXPECT_DOUBLE_EQ(c.trackLayer()->x(), 320);
    EXPECT_LE(c.trackLayer()->y(), -300);
    EXPECT_EQ(c.bgLayer()->numChildren(), 1);
    // The background moves at 0.7 of the track's pace for depth: with the track at -300 it stands
    // at -210.
    EXPECT_DOUBLE_EQ(c.bgLayer()->y(), c.trackLayer()->y() * 0.7);

    // The first cell at column 0, row 0, entered at the top middle; the track grows below the stage's bottom.
    const auto& cells = c.cells();
    ASSERT_GE(cells.size(), 11u);
    EXPECT_DOUBLE_EQ(cells[0]->x(), 60);
    EXPECT_DOUBLE_EQ(cells[0]->y(), 0);
    EXPECT_EQ(cells[0]->vInput, 2);
    EXPECT_GE(cells.back()->y(), 760) << "laid with the camera at 0";
    for (const auto& cell : cells) {
        EXPECT_GE(cell->path.size(), 2u);
        EXPECT_EQ(cell->numChildren(), 1) << "one rail picture in place of the vector frame";
    }

    // The train starts 0.9 segments into the second cell and is advanced by 1500 ms at 3.5 segments a second.
    double pos = 0.9 + 3.5 * 1.5;
    std::size_t at = 1;
    // A path of n points has n - 1 segments, so each pass takes one cell's segments off the 6.15
    // covered. With three segments to a cell, 6.15 becomes 3.15 and then 0.15, two cells further
    // on. Every path has at least one segment, so the walk ends at cell 7 at the latest, inside
    // the 11 cells asserted above.
    while (pos - (static_cast<double>(cells[at]->path.size()) - 1) >= 0) {
        pos -= static_cast<double>(cells[at]->path.size()) - 1;
        ++at;
    }
    EXPECT_EQ(c.trainCell(), at);
    EXPECT_NEAR(c.trainPosition(), pos, 1e-9);
    EXPECT_EQ(c.vMode, game4_GameMainHuit::MODE_RUN);
    EXPECT_DOUBLE_EQ(c.vTrainSpeed, 3.5);
    EXPECT_FALSE(c.chute()->chutier()->visible());

    t.advance(3000);
    EXPECT_EQ(shell->ready, 1);
    // The movie builds without problems (the rail sound's file aside, which the data may lack).
    for (const auto& line : t.logLines()) {
        // rfind with position 0 matches only at the start of the line, so debug lines are let
        // through but a line that merely mentions the word is not. Each remaining line is reported
        // as its own failure, and the loop goes on to show them all.
        if (line.find("game4") != std::string::npos && line.find("game4_sound_rail") == std::string::npos &&
            line.rfind("debug", 0) != 0) {
            ADD_FAILURE() << line;
        }
    }
}

TEST_F(GameMgrAiguillageTest, PausedTimeNeverCountsAndTheCountdownFeedsTheHUD)
{
    auto game = startGame<GameMgrAiguillage>();
    t.advance(5000);
    EXPECT_DOUBLE_EQ(game->getRemainingTime(), 30);
    EXPECT_EQ(core(*game).vTimePlayed, 0);

    play(*game);
    EXPECT_TRUE(game->isRunning());
    EXPECT_TRUE(core(*game).vRunning);
    const std::int64_t from = now();
    t.tick(30);
    // Taken from the same clock the game runs on, so the check does not depend on how long a tick
    // is.
    const double elapsed = static_cast<double>(now() - from) / 1000;
    EXPECT_NEAR(game->getRemainingTime(), 30 - elapsed, 1e-9);
    // The HUD rounds up: with 29.6 seconds left it shows 30, and it reaches 0 only when the time
    // is really over.
    EXPECT_EQ(shell->hud->getTimeCtr(), static_cast<int>(std::ceil(30 - elapsed)));
    const double remaining = game->getRemainingTime();
    const std::int32_t played = core(*game).vTimePlayed;

    game->switchPause(true);
    t.advance(10000);
    EXPECT_DOUBLE_EQ(game->getRemainingTime(), remaining);
    EXPECT_EQ(core(*game).vTimePlayed, played);
    game->switchPause(false);
    t.tick();
    // The ten seconds of the pause must not arrive in one lump at the first tick after it. The
    // countdown may lose less than 0.1 s, and the core's own clock at most one capped frame step.
    EXPECT_GT(game->getRemainingTime(), remaining - 0.1);
    EXPECT_LE(core(*game).vTimePlayed, played + game4_GameMainHuit::FRAME_STEP_MAX);
}

TEST_F(GameMgrAiguillageTest, ThePlayTimeIsReadFromTheRecordAtEveryReset)
{
    auto game = startPlay();
    const struct {
        int stars;
        std::int32_t ms;
    } cases[] = {{0, 30000}, {1, 60000}, {2, 90000}, {3, 90000}};
    // Each star adds 30 seconds up to a limit of 90, so the third star changes nothing. The record
    // is changed before each reset(), which shows that the value is read afresh and not kept from
    // the first start.
    for (const auto& c : cases) {
        record->setNbStars(c.stars);
        game->reset();
        EXPECT_EQ(game->getPlayTime(), c.ms) << c.stars;
        EXPECT_DOUBLE_EQ(game->getRemainingTime(), c.ms / 1000.0);
    }
    EXPECT_EQ(shell->ready, 1) << "a play again reports ready no second time";
}

TEST_F(GameMgrAiguillageTest, TheFirstHoleIsRequestedTwoSecondsAfterTheTrackEvenWhilePaused)
{
    auto game = startGame<GameMgrAiguillage>();
    auto& c = core(*game);
    // Brackets the two seconds: at 1.9 s there is no request yet, at 2.1 s there is. The request
    // is a flag only; the hole itself waits until the running game lays its next cell.
    t.advance(1900);
    EXPECT_FALSE(c.vNeedHole);
    t.advance(200);
    EXPECT_TRUE(c.vNeedHole);
    EXPECT_EQ(c.lastHole(), nullptr) << "no cell is laid while paused";
    // The count before play is also the index of the next cell laid, which must be the hole.
    const std::size_t laid = c.cells().size();

    play(*game);
    ASSERT_TRUE(tickUntil([&] { return c.lastHole() != nullptr; }));
    ASSERT_GT(c.cells().size(), laid);
    EXPECT_EQ(c.cells()[laid], c.lastHole());
    EXPECT_TRUE(c.lastHole()->isHole);
    ASSERT_NE(c.lastHole()->holePicture(), nullptr);
    EXPECT_EQ(c.lastHole()->holePicture()->currentFrame(), 1);
    // Turned against its cell, so that the two rotations cancel out and the hole's picture stands
    // upright whichever way the cell lies.
    EXPECT_DOUBLE_EQ(c.lastHole()->holePicture()->rotation(), -c.lastHole()->rotation());

    // The chute: its answer is the hole's piece, three pairs of sides, and the first chute bumps its answer.
    const auto& chute = *c.chute();
    EXPECT_TRUE(chute.active);
    EXPECT_TRUE(chute.chutier()->visible());
    EXPECT_DOUBLE_EQ(chute.chutier()->x(), 1200);
    const auto& candidates = chute.candidates();
    const auto& right = candidates[chute.vChutierAnswer];
    // A piece fits by the side it enters and the side it leaves. The three pairs have to differ,
    // or a second candidate would fit as well.
    EXPECT_EQ(right->vInput, c.lastHole()->vInput);
    EXPECT_EQ(right->vOutput, c.lastHole()->vOutput);
    EXPECT_TRUE(game4_GameMainHuit::isAllDifferent({{{candidates[0]->vInput, candidates[0]->vOutput},
                                                     {candidates[1]->vInput, candidates[1]->vOutput},
                                                     {candidates[2]->vInput, candidates[2]->vOutput}}}));
    t.advance(100);
    EXPECT_GT(right->scaleX(), 1);
    for (const auto& candidate : candidates) {
        EXPECT_EQ(candidate->numChildren(), 3) << "the slot under the rail, and the hit zone";
        if (candidate != right) {
            EXPECT_DOUBLE_EQ(candidate->scaleX(), 1);
        }
    }
    t.advance(1500);
    // 100 + 1500 ms after the hole appeared, which is the same 1600 ms that waitForHole() allows.
    EXPECT_DOUBLE_EQ(chute.chutier()->x(), 855);
}

TEST_F(GameMgrAiguillageTest, ADelayedCallOfTheLastPlayDoesNothingInTheNext)
{
    auto game = startGame<GameMgrAiguillage>();
    auto& c = core(*game);
    t.advance(1000);
    // The first play's call is due at 2000 ms and the new one at 3000. The checks fall at 2100 and
    // 3100, so the first would fail if the old call still reached the core.
    game->reset();
    // The last play's first hole was due now; the new play's comes two seconds after its own track.
    t.advance(1100);
    EXPECT_FALSE(c.vNeedHole);
    t.advance(1000);
    EXPECT_TRUE(c.vNeedHole);
}

TEST_F(GameMgrAiguillageTest, ARightPieceScoresByItsLeadAndSpeedsTheTrainUp)
{
    // An early pick scores the cap; a pick with the train on the cell before the hole scores by its lead.
    for (const bool early : {true, false}) {
        SCOPED_TRACE(early ? "early" : "late");
        auto game = startPlay();
        auto& c = core(*game);
        waitForHole(*game);
        // Kept in a variable of its own, since lastHole() moves on to the next hole while the test
        // still asks about this one.
        auto hole = c.lastHole();
        const std::size_t holeIndex = GameMgrAiguillageTest::holeIndex(c);
        if (!early) {
            // Waiting until the train is on the cell before the hole shortens the lead, so that
            // the score stays below the cap.
            ASSERT_TRUE(tickUntil([&] { return c.trainCell() + 1 >= holeIndex; }));
        }
        const int slot = answer(*game);
        const std::int64_t pickedAt = now();
        const pf::Point centre = c.chute()->candidates()[slot]->localToGlobal({0, 0});
        t.stage().pointer().press(centre);
        t.stage().pointer().release(centre);
        // The press is handled at once, with no tick in between: the candidate vanishes from its
        // slot and a copy of it goes onto the track.
        EXPECT_EQ(c.chute()->pickOrder, 1);
        EXPECT_FALSE(c.chute()->candidates()[slot]->visible());
        auto copy = c.pendingPick();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->vInput, hole->vInput);
        EXPECT_EQ(hole->holePicture()->currentFrame(), 2);
        const int copyIndex = c.trackLayer()->getChildIndex(copy.get());
        EXPECT_EQ(copyIndex + 1, c.trackLayer()->getChildIndex(c.train().get())) << "just below the train";

        std::int64_t arrivedAt = 0;
        // The hole is filled only when the train gets there and not at the pick, so the arrival
        // time is taken in the same tick in which isHole turns false.
        ASSERT_TRUE(tickUntil([&] {
            arrivedAt = now();
            return !hole->isHole;
        }));
        EXPECT_DOUBLE_EQ(copy->x(), hole->x());
        EXPECT_DOUBLE_EQ(copy->y(), hole->y());
        // 50 points plus one for each full 16 ms between pick and arrival. A lead of 1600 ms gives
        // 50 + 100 = 150, and from 4000 ms on the cap of 300 holds.
        const std::int64_t points = std::min<std::int64_t>(300, 50 + (arrivedAt - pickedAt) / 16);
        if (early) {
            EXPECT_EQ(points, 300);
        } else {
            EXPECT_LT(points, 300);
        }
        EXPECT_EQ(c.vScore, points);
        EXPECT_EQ(game->getLastScore(), points);
        EXPECT_EQ(shell->hud->getScoreCtr(), points);
        // One filled hole adds the increment of 0.05 to the starting speed of 3.5.
        EXPECT_DOUBLE_EQ(c.vTrainSpeed, 3.55);
        EXPECT_EQ(c.pendingPick(), nullptr);
        EXPECT_FALSE(c.chute()->active);
        // The next hole may have been only asked for or already laid by now, depending on how far
        // the track reaches, so either is accepted.
        EXPECT_TRUE(c.vNeedHole || c.lastHole() != hole);
        EXPECT_EQ(c.vMode, game4_GameMainHuit::MODE_RUN);
        EXPECT_EQ(game->getLives(), 5);
        // A press on the leaving chute does nothing.
        const pf::Point other = c.chute()->candidates()[(slot + 1) % 3]->localToGlobal({0, 0});
        t.stage().pointer().press(other);
        t.stage().pointer().release(other);
        EXPECT_EQ(c.chute()->pickOrder, 1);
        EXPECT_EQ(c.pendingPick(), nullptr);
        forgetGame();
        t.tick();
    }
}

TEST_F(GameMgrAiguillageTest, AfterThirtySecondsAFilledHoleAddsMoreAndTheSpeedIsCapped)
{
    auto game = startPlay();
    auto& c = core(*game);
    waitForHole(*game);
    // Set by hand because a play with no stars lasts just 30 seconds and would be over first. This
    // counter is separate from the manager's countdown, so the remaining time is untouched.
    c.vTimePlayed = 31000;
    t.tick();
    EXPECT_DOUBLE_EQ(c.vTrainSpeedInc, 0.3);
    c.vTrainSpeed = 5.9;
    auto hole = c.lastHole();
    c.chute()->onCandidatePressed(answer(*game));
    ASSERT_TRUE(tickUntil([&] { return !hole->isHole; }));
    // 5.9 + 0.3 would be 6.2, so the limit of 6 is what shows.
    EXPECT_DOUBLE_EQ(c.vTrainSpeed, 6);
}

TEST_F(GameMgrAiguillageTest, AWrongFirstPickIsDroppedSlowsTheTrainAndTheFallCostsALife)
{
    auto game = startPlay();
    auto& c = core(*game);
    waitForHole(*game);
    const auto hole = c.lastHole();
    const std::size_t holeIndex = GameMgrAiguillageTest::holeIndex(c);
    auto& chute = *c.chute();
    const int wrong = wrongSlot(*game);
    chute.onCandidatePressed(wrong);
    auto copy = c.pendingPick();
    EXPECT_EQ(chute.chutePick(), chute.candidates()[wrong]);
    // The judgement comes 0.3 s after the pick, so the checks stand on both sides of it, at 250
    // and 350 ms. Until then a wrong piece looks accepted.
    t.advance(250);
    EXPECT_DOUBLE_EQ(c.vTrainSlow, 1) << "judged 0.3 s after the pick";
    t.advance(100);
    EXPECT_TRUE(chute.judged);
    EXPECT_DOUBLE_EQ(c.vTrainSlow, 0.7);
    EXPECT_EQ(chute.chutePick(), nullptr);
    EXPECT_FALSE(chute.candidates()[wrong]->visible()) << "a dropped piece does not come back";
    // The wrong pick uses up the play's single clue, which is what bumps the remaining candidates
    // below.
    EXPECT_EQ(chute.vNbClueLeft, 0);
    t.advance(400);
    EXPECT_DOUBLE_EQ(copy->alpha(), 0);
    EXPECT_EQ(c.pendingPick(), copy) << "a dropped copy stays the pending pick";
    for (const auto& candidate : chute.candidates()) {
        if (candidate->visible()) {
            EXPECT_GT(candidate->scaleX(), 1) << "the play's first wrong pick bumps the candidates";
        }
    }

    ASSERT_TRUE(tickUntil([&] { return c.vMode == game4_GameMainHuit::MODE_FALL; }));
    // The dropped copy is still the pending pick, but it does not fit, so the hole stays open and
    // the train falls.
    EXPECT_TRUE(hole->isHole);
    EXPECT_FALSE(chute.active);
    EXPECT_DOUBLE_EQ(c.vTrainSlow, 1);
    EXPECT_EQ(game->getLives(), 5);
    // Noted at the start of the fall, because neither train nor camera may move until it is over.
    const double trainY = c.train()->y();
    const double cameraY = c.trackLayer()->y();
    // The life goes at the end of the fall and not when the hole is reached, which is why there
    // were still five just above.
    ASSERT_TRUE(tickUntil([&] { return game->getLives() == 4; }, 200));
    EXPECT_EQ(shell->hud->getLifeCtr(), 4);
    EXPECT_DOUBLE_EQ(c.train()->alpha(), 0);
    EXPECT_DOUBLE_EQ(c.train()->y(), trainY) << "the train stands still while it falls";
    EXPECT_DOUBLE_EQ(c.trackLayer()->y(), cameraY);
    EXPECT_EQ(c.vMode, game4_GameMainHuit::MODE_FALL);

    t.advance(520);
    EXPECT_EQ(c.vMode, game4_GameMainHuit::MODE_RUN);
    // The train is set down on the cell after the hole, so it cannot fall into the same one again.
    EXPECT_EQ(c.trainCell(), holeIndex + 1);
    EXPECT_TRUE(c.vNeedHole || c.lastHole() != hole);
    const auto picture = c.train()->findChild<pf::MovieClip>("mcGraf");
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->isPlaying()) << "the smoke and the bob come back after a fall";
    EXPECT_EQ(picture->currentLabel(), "Run");
    t.advance(400);
    EXPECT_DOUBLE_EQ(c.train()->alpha(), 1);
    EXPECT_TRUE(picture->isPlaying());
    EXPECT_EQ(picture->currentLabel(), "Run");
    EXPECT_EQ(shell->gameovers, 0);
}

TEST_F(GameMgrAiguillageTest, InTheFrameOfAFallTheCameraAndTheTrackStillFollowTheTrain)
{
    // A camera left behind the train, or a track left short above the stage: the frame of the fall mends both.
    for (const bool behind : {true, false}) {
        SCOPED_TRACE(behind ? "camera behind" : "track short");
        auto game = startPlay();
        auto& c = core(*game);
        waitForHole(*game);
        const std::size_t hole = holeIndex(c);
        // Stops one cell short of the hole, so that a single fast frame is enough to reach it.
        ASSERT_TRUE(tickUntil([&] { return c.trainCell() + 1 == hole; }));
        const std::size_t oldest = c.oldestCell();
        const std::size_t laid = c.cells().size();
        const auto& layer = c.trackLayer();
        // For the short track the layer is pushed up until the oldest cell stands at stage y -801
        // or higher, and by at least 240 in any case. A last cell at stage y 900 would then end at
        // 660, above the 760 that the track must reach, so the frame has both to retire a cell and
        // to lay new ones.
        layer->setY(behind ? 1000 : std::min(-801 - c.cells()[oldest]->y(), layer->y() - 240));
        // Fast enough to reach the hole in the next frame.
        c.vTrainSpeed = 1000;
        const double trainY = c.train()->y();
        t.tick();
        ASSERT_EQ(c.vMode, game4_GameMainHuit::MODE_FALL);
        EXPECT_DOUBLE_EQ(c.train()->y(), trainY);
        if (behind) {
            // The camera keeps the train at stage y 175 but never sits lower than -300: a train at
            // 600 gives -425, while one at 300 would give -125 and is held at -300.
            EXPECT_DOUBLE_EQ(layer->y(), std::min(175 - trainY, -300.0));
        } else {
            EXPECT_EQ(c.oldestCell(), oldest + 1);
            EXPECT_GT(c.cells().size(), laid);
            EXPECT_GE(c.cells().back()->y() + layer->y(), 760);
        }
        forgetGame();
    }
}

TEST_F(GameMgrAiguillageTest, AJudgementDueAfterItsHoleWasReachedLeavesTheNextChuteAlone)
{
    auto game = startPlay();
    auto& c = core(*game);
    waitForHole(*game);
    const auto hole = c.lastHole();
    const std::size_t index = holeIndex(c);
    // A right pick with the train well under 0.3 s short of the hole.
    ASSERT_TRUE(tickUntil([&] {
        // Less than 0.3 of a segment is left, for example position 2.8 on a path of four points.
        // At 3.5 segments a second that takes under 0.09 s, so the train arrives before the
        // judgement falls due at 0.3 s.
        const auto& cell = c.cells()[c.trainCell()];
        return c.trainCell() + 1 == index && static_cast<double>(cell->path.size()) - 1 - c.trainPosition() < 0.3;
    }));
    // One chute object serves hole after hole within a play, so the number is what tells one
    // showing from the next. A late judgement has to be matched to its own showing.
    const int firstChute = c.chute()->chuteNumber;
    c.chute()->onCandidatePressed(answer(*game));
    ASSERT_TRUE(tickUntil([&] { return !hole->isHole; }, 10));
    // The next hole laid at once: its chute comes while the right pick's judgement is still due.
    if (c.vNeedHole) {
        c.addNewCell();
    }
    ASSERT_NE(c.lastHole(), hole);
    auto& chute = *c.chute();
    EXPECT_TRUE(chute.active);
    EXPECT_EQ(chute.chuteNumber, firstChute + 1);
    // Runs past the moment when the first pick's judgement falls due; it must neither mark this
    // chute as judged nor use up its clue.
    t.advance(400);
    EXPECT_FALSE(chute.judged);
    EXPECT_EQ(chute.vNbClueLeft, 1) << "the clue stays for a wrong pick";
    EXPECT_DOUBLE_EQ(c.vTrainSlow, 1);

    // The new chute's own first pick is judged.
    chute.onCandidatePressed(wrongSlot(*game));
    t.advance(400);
    EXPECT_TRUE(chute.judged);
    EXPECT_EQ(chute.vNbClueLeft, 0);
    EXPECT_DOUBLE_EQ(c.vTrainSlow, 0.7);
}

TEST_F(GameMgrAiguillageTest, ALaterPickReplacesARightOneAndIsNotJudged)
{
    auto game = startPlay();
    auto& c = core(*game);
    waitForHole(*game);
    auto& chute = *c.chute();
    const int right = answer(*game);
    chute.onCandidatePressed(right);
    const auto firstCopy = c.pendingPick();
    t.advance(400);
    EXPECT_TRUE(chute.judged);
    // A right first pick is judged too, but it costs nothing: no slowing, and the clue remains.
    EXPECT_DOUBLE_EQ(c.vTrainSlow, 1);
    EXPECT_EQ(chute.vNbClueLeft, 1);

    chute.onCandidatePressed(wrongSlot(*game));
    EXPECT_TRUE(chute.candidates()[right]->visible()) << "the right piece comes back";
    // Last in the child list means drawn on top, so the returning piece is not hidden behind the
    // rest of the chute.
    EXPECT_EQ(chute.chutier()->getChildIndex(chute.candidates()[right].get()), chute.chutier()->numChildren() - 1);
    EXPECT_NE(c.pendingPick(), firstCopy);
    t.advance(400);
    EXPECT_DOUBLE_EQ(firstCopy->alpha(), 0);
    EXPECT_DOUBLE_EQ(chute.candidates()[right]->alpha(), 1);
    // This second pick is wrong as well, yet the speed stays as it was; its price is only the fall
    // that follows.
    EXPECT_DOUBLE_EQ(c.vTrainSlow, 1) << "only a chute's first pick is judged";
    ASSERT_TRUE(tickUntil([&] { return c.vMode == game4_GameMainHuit::MODE_FALL; }));
    // The fall clears the pick, so that a piece chosen for this hole cannot be taken for the next
    // one.
    EXPECT_EQ(c.pendingPick(), nullptr);

    // The next chute starts with no pick.
    ASSERT_TRUE(tickUntil([&] { return c.chute()->active; }, 600));
    EXPECT_EQ(chute.chutePick(), nullptr);
    EXPECT_FALSE(chute.judged);
    for (const auto& candidate : chute.candidates()) {
        EXPECT_TRUE(candidate->visible());
    }
}

TEST_F(GameMgrAiguillageTest, AFallThatEndsWhileThePlayIsPausedCostsNoLife)
{
    auto game = startPlay();
    auto& c = core(*game);
    waitForHole(*game);
    const std::size_t holeIndex = GameMgrAiguillageTest::holeIndex(c);
    // Nothing is picked, so the train simply runs into the open hole.
    ASSERT_TRUE(tickUntil([&] { return c.vMode == game4_GameMainHuit::MODE_FALL; }));
    game->switchPause(true);
    // The fall runs on during the pause and the core goes back to running the train, but the
    // manager takes no life while it is paused.
    t.advance(4000);
    EXPECT_EQ(game->getLives(), 5);
    EXPECT_EQ(shell->hud->getLifeCtr(), 5);
    EXPECT_EQ(c.vMode, game4_GameMainHuit::MODE_RUN) << "the train comes back while paused";
    EXPECT_EQ(c.trainCell(), holeIndex + 1);
}

TEST_F(GameMgrAiguillageTest, TheLastLifeAndTheEndOfTimeEachEndThePlayOnce)
{
    {
        auto game = startPlay();
        for (int i = 0; i < 5; ++i) {
            game->removeLife();
        }
        EXPECT_EQ(shell->gameovers, 1);
        EXPECT_FALSE(game->isRunning());
        EXPECT_FALSE(core(*game).vRunning);
        // Once the play has ended, further lives and points are ignored: the count stays at 0
        // instead of going negative, and the 500 points are not taken.
        game->removeLife();
        game->updateScore(500);
        EXPECT_EQ(game->getLives(), 0);
        EXPECT_EQ(game->getLastScore(), 0);
        t.tick(10);
        EXPECT_EQ(shell->gameovers, 1);
        forgetGame();
        // forgetGame() leaves this count alone, and the wait below would otherwise be over before
        // it began.
        shell->gameovers = 0;
    }
    auto game = startPlay();
    ASSERT_TRUE(tickUntil([&] { return shell->gameovers > 0; }, 1200));
    // No hole is filled here, so lives are lost on the way too. The remaining time of 0 shows that
    // the clock ended the play and not the last life.
    EXPECT_DOUBLE_EQ(game->getRemainingTime(), 0);
    EXPECT_EQ(shell->hud->getTimeCtr(), 0);
    EXPECT_FALSE(game->isRunning());
    EXPECT_FALSE(core(*game).vRunning);
    const std::int32_t played = core(*game).vTimePlayed;
    t.tick(30);
    EXPECT_EQ(shell->gameovers, 1);
    // The core's clock has to stop with the play, although the stage goes on ticking.
    EXPECT_EQ(core(*game).vTimePlayed, played);
}

TEST_F(GameMgrAiguillageTest, APlayAgainStartsLikeTheFirstPlay)
{
    auto game = startPlay();
    auto& c = core(*game);
    waitForHole(*game);
    // Everything up to the pause disturbs some state that reset() must put back: the clue, the
    // slowing, the speed and its increment, the score, the lives and the running flag.
    c.chute()->onCandidatePressed(wrongSlot(*game));
    t.advance(400);
    c.vTrainSpeed = 5;
    c.vTrainSpeedInc = 0.3;
    game->updateScore(120);
    game->removeLife();
    game->switchPause(true);
    const auto oldChute = c.chute();

    game->reset();
    EXPECT_EQ(shell->ready, 1);
    EXPECT_FALSE(game->isRunning()) << "the core's ready report pauses";
    EXPECT_EQ(game->getLives(), 5);
    EXPECT_EQ(shell->hud->getLifeCtr(), 5);
    EXPECT_EQ(shell->hud->getScoreCtr(), 0);
    EXPECT_DOUBLE_EQ(c.vTrainSpeed, 3.5);
    EXPECT_DOUBLE_EQ(c.vTrainSpeedInc, 0.05);
    EXPECT_DOUBLE_EQ(c.vTrainSlow, 1);
    EXPECT_EQ(c.vTimePlayed, 0);
    EXPECT_EQ(c.vScore, 0);
    EXPECT_EQ(c.lastHole(), nullptr);
    // Within one play the same chute is used again, but a reset makes a new one, so a chute
    // reference taken earlier must not be used from here on.
    EXPECT_NE(c.chute(), oldChute);
    EXPECT_EQ(c.chute()->vNbClueLeft, 1);
    EXPECT_DOUBLE_EQ(c.cells()[0]->x(), 60);
    EXPECT_DOUBLE_EQ(c.cells()[0]->y(), 0);
    EXPECT_EQ(c.cells()[0]->vInput, 2);
    EXPECT_EQ(c.numChildren(), 3);
    EXPECT_EQ(c.oldestCell(), 0u);

    play(*game);
    ASSERT_TRUE(tickUntil([&] { return c.lastHole() != nullptr; }));
    t.advance(100);
    EXPECT_GT(c.chute()->candidates()[answer(*game)]->scaleX(), 1) << "a clue again on the first chute";
}

TEST_F(GameMgrAiguillageTest, DestroyLeavesTheContainerEmptyAndNothingFiresAfterwards)
{
    auto game = startPlay();
    auto& c = core(*game);
    waitForHole(*game);
    // Leaves a judgement due in 0.3 s, so that the five seconds after the kill would set it off if
    // it were still alive.
    c.chute()->onCandidatePressed(wrongSlot(*game));
    // A weak pointer, so that the test itself does not keep the host alive and can see whether
    // anything else does.
    std::weak_ptr<game4::game4_MainNew> host = game->getHost();
    shell->killGame();
    EXPECT_EQ(shell->gameContainer->numChildren(), 0);
    EXPECT_EQ(game->getHost(), nullptr);
    EXPECT_EQ(ApplicationDomainMgr::getInstance().getDomain("game4_app"), nullptr);
    EXPECT_FALSE(isLoaded("game4_app.movie"));
    t.advance(5000);
    EXPECT_EQ(shell->gameovers, 0);
    // Releases are held back until they are flushed, so the host can be expected to be gone only
    // after this call.
    t.runtime().flushReleases();
    EXPECT_TRUE(host.expired());

    // A second play of the mission loads everything again.
    shell->game.reset();
    shell->hud.reset();
    shell->ready = 0;
    auto again = startGame<GameMgrAiguillage>();
    EXPECT_NE(again->getCore(), nullptr);
}

TEST_F(GameMgrAiguillageTest, DestroyWhileLoadingStopsEverything)
{
    auto game = std::make_shared<GameMgrAiguillage>();
    record = std::make_shared<SavedDatasPelmoGame>();
    shell->game = game;
    // Put together by hand so that the kill comes straight after init(), with the loading still
    // under way.
    game->init(*shell, shell->gameContainer, record);
    shell->killGame();
    // Gives any load still on its way time to finish; a late one must not report ready or add
    // anything to the container.
    t.advance(3000);
    EXPECT_EQ(shell->ready, 0);
    EXPECT_EQ(shell->gameContainer->numChildren(), 0);
}

TEST_F(GameMgrAiguillageTest, TheSceneIsDrawn)
{
    auto game = startPlay();
    auto& c = core(*game);
    waitForHole(*game);
    t.tick(30);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 960, 640);
    pf::Renderer().renderStage(t.stage(), surface);
    // Cairo asks for a flush before the pixel memory is read directly, since drawing may still be
    // outstanding.
    cairo_surface_flush(surface);
    pf::writePng(surface, ::testing::TempDir() + "game4_scene.png");
    const auto pixel = [&](pf::Point at) {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        // The stride counts bytes, so the row is found on the byte pointer before the cast to
        // 32-bit pixels. With a stride of 3840, row 320 starts at byte 1228800, and x then counts
        // whole pixels. The mask removes the alpha in the top byte.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<int>(at.y) * stride);
        return row[static_cast<int>(at.x)] & 0xFFFFFF;
    };
    // The train's red body on its place; the chute's dark panel between its slots.
    const pf::Point train = c.train()->localToGlobal({-25, 0});
    EXPECT_EQ(pixel(train), 0xe8505bu);
    EXPECT_EQ(pixel({855 + 80, 320}), 0x2b3a67u);
    // The surface is not freed by itself. The colour checks use EXPECT, which does not leave the
    // test, so this line is reached even when one of them fails.
    cairo_surface_destroy(surface);
}

} // namespace
