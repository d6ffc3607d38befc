/*
 * Plays the catching game on a simulated world and checks its schedule, random draws, catching,
 * steering and clean-up. Most tests run the game with ticks, which create items as they fall due,
 * move the character toward the pointer and update the HUD. Where exact distances matter, the test
 * makes its own item outside the game's set and calls doFrame on it, which still scores or costs a
 * life in the game. A second fixture supplies an accelerometer, whose samples replace the pointer
 * as the source of the steering target.
 */
#include "app/game/game7/GameMgrTri.hpp"

#include "app/game/game7/MyItem.hpp"
#include "app/game/game7/MyPlayer.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "platform/device/Accelerometer.hpp"
#include "platform/movie/MovieClip.hpp"
#include "tests/app/game/frame/GameTestWorld.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The level template of the real data: rail 80 to 880 at y 548, fall zone 60 to 900 from -80 to 680.
constexpr double RailLeft = 80;
// The ends and the centre belong together: 480 is the middle of 80 and 880, and the half length of
// 400 is used again for the extended rail.
constexpr double RailRight = 880;
constexpr double RailCentre = 480;

class GameMgrTriTest : public gametest::GameWorld {
protected:
    // Starts a play with the pointer holding the character where it stands.
    std::shared_ptr<GameMgrTri> startPlay(int stars = 0)
    {
        auto game = startGame<GameMgrTri>(stars);
        // The pointer must be placed before play starts. Otherwise the character would set off
        // toward wherever the pointer was, and hit zones read by the tests would no longer match.
        pointAt(game->getPlayer()->x());
        play(*game);
        return game;
    }
    void pointAt(double x) { t.stage().pointer().move({x, 300}); }

    // An item of the test (not in the game's set) falling one unit per ms from fromY, at x.
    std::unique_ptr<MyItem> dropItem(GameMgrTri& game, bool good, double x, double fromY)
    {
        // The fall covers 2700 units in 2700 ms, so doFrame(10) moves the item by exactly 10 units
        // and a table of distances can be read as times. The game does not know this item and will
        // not advance it, so the test has to call doFrame itself.
        return std::make_unique<MyItem>(game, game.getZoneItem(), good, 0, 0, 2700, x, fromY, fromY + 2700);
    }

    static bool isPlaying(const std::shared_ptr<AssetInstance>& asset)
    {
        // An asset's content may be either of two clip classes, and each is asked in its own way.
        // A missing asset counts as not playing.
        if (auto bitmap = asset ? std::dynamic_pointer_cast<BitmapMovieClip>(asset->content()) : nullptr) {
            return bitmap->isPlaying();
        }
        auto clip = asset ? std::dynamic_pointer_cast<pf::MovieClip>(asset->content()) : nullptr;
        return clip && clip->isPlaying();
    }
};

TEST(GameMgrTriSchedule, TensionCyclesSetTheGapsAndTheGoodShare)
{
    const struct {
        double playTime;
        double stage;
        double tension;
        double gapAtR0;
        double goal;
    } cases[] = {
        {0, 0, 0, 3000, 1},        {6750, 0, 0.5, 1875, 0.825}, {13500, 0, 0.80285, 1193.6, 0.71900},
        {27000, 0, 1, 750, 0.65},  {27001, 0, 0, 3000, 1},      {30000, 0.5, 0, 2000, 1},
        {57000, 0.5, 1, 500, 0.5}, {60000, 1, 0, 1000, 1},      {87000, 1, 1, 250, 0.35},
        {150000, 1, 0, 1000, 1},
    };
    // The stage climbs by 0.5 every 30 seconds and stays at 1 from 60 seconds on. Within each 30
    // seconds the tension rises to 1 at 27 seconds and then drops to 0 for the last three. The
    // shortest gap shows both: in stage 0 it goes from 3000 to 750, so at tension 0.5 it is 3000 -
    // 0.5 * 2250 = 1875.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.playTime);
        EXPECT_DOUBLE_EQ(GameMgrTri::getStage(c.playTime), c.stage);
        EXPECT_NEAR(GameMgrTri::getTension(c.playTime), c.tension, 1e-4);
        EXPECT_NEAR(GameMgrTri::getSpawnGap(c.playTime, 0), c.gapAtR0, 0.1);
        // The random part is added on top and does not depend on stage or tension. Half a draw
        // adds 250 ms, so the whole range is 500.
        EXPECT_NEAR(GameMgrTri::getSpawnGap(c.playTime, 0.5), c.gapAtR0 + 250, 0.1);
        EXPECT_NEAR(GameMgrTri::getGoodGoal(c.playTime), c.goal, 1e-4);
    }
}

TEST_F(GameMgrTriTest, GoodAndBadDrawsFollowTheWindowOfTenDraws)
{
    auto game = startGame<GameMgrTri>();
    // Draws at play time (tension 0 at 0, goal 1; tension 1 at 87000, goal 0.35), each with the good-or-bad
    // answer, the window's length and its good count afterwards.
    const struct {
        double at;
        int repeat;
        bool good;
        std::size_t length;
        int goods;
    } steps[] = {
        {0, 12, true, 10, 10},                            // a window full of good draws stays at 10
        {87000, 1, false, 9, 8},                          // a bad draw on a full window drops two: 9 left
        {87000, 1, false, 9, 7},                          // a run of bad draws stays at 9, each dropping the oldest
        {87000, 4, false, 9, 3}, {87000, 1, true, 10, 4}, // 3 goods of 10 are at most the goal 0.35
        {87000, 1, true, 10, 4},                          // the oldest, a good one, leaves first: 3 of 10 again
    };
    for (const auto& s : steps) {
        for (int i = 0; i < s.repeat; ++i) {
            SCOPED_TRACE(s.at);
            // On a full window the oldest draw leaves before the share is taken. After the run of
            // good draws, 9 of 10 is above the goal of 0.35, so the answer is bad; that bad draw
            // then pushes out a second old one, leaving 9 entries with 8 good.
            EXPECT_EQ(game->drawNextItemIsGood(s.at), s.good);
        }
        EXPECT_EQ(game->getAverageIsGood().size(), s.length);
        EXPECT_EQ(game->getTotalAverageIsGood(), s.goods);
        // The good count is kept beside the window instead of being counted each time. Counting
        // afresh here shows that the two have not drifted apart.
        EXPECT_EQ(std::count(game->getAverageIsGood().begin(), game->getAverageIsGood().end(), true), s.goods);
    }
}

TEST_F(GameMgrTriTest, EarlyDrawsShareAreCountedOverTenAndABadDrawOnAShortWindowKeepsItsLength)
{
    auto game = startGame<GameMgrTri>();
    std::string seq;
    for (int i = 0; i < 9; ++i) {
        seq += game->drawNextItemIsGood(87000) ? "G" : "B";
        seq += std::to_string(game->getAverageIsGood().size());
    }
    // The share is divided by ten even when fewer draws exist: 0, 1, 2 and 3 good ones are at most
    // 0.35, so four good draws come first. Dividing by the real length would make the second draw
    // 1 of 1 and therefore bad. From the fifth on, a bad draw removes the oldest, a good one,
    // which makes room for the next good.
    EXPECT_EQ(seq, "G1G2G3G4B4G5B5G6B6");
}

TEST_F(GameMgrTriTest, ColumnsStayInRangeAndAvoidTheThreeBefore)
{
    auto game = startGame<GameMgrTri>();
    std::vector<int> drawn;
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
        const int column = game->drawNextSpot();
        ASSERT_GE(column, 0);
        ASSERT_LT(column, GameMgrTri::SCROLL_NB_SPOT);
        // The draws are not fixed here, so the test checks the rule rather than the values. The
        // second bound keeps the look back inside the list during the first three draws.
        for (std::size_t back = 1; back <= 3 && back <= drawn.size(); ++back) {
            ASSERT_NE(column, drawn[drawn.size() - back]) << "draw " << i;
        }
        drawn.push_back(column);
        seen.insert(column);
        ASSERT_LE(game->getPrevSpots().size(), 3u);
        ASSERT_EQ(game->getPrevSpots().back(), column);
    }
    // Four hundred draws are plenty for each of the six columns to turn up, even with three of
    // them barred at a time.
    EXPECT_EQ(seen.size(), 6u);
    const pf::Rectangle zone = game->getGameZone();
    // A twelfth of the width is half of one of the six columns, so the outermost items fall half a
    // column away from the zone's edges.
    EXPECT_DOUBLE_EQ(game->getColumnX(0), zone.left() + zone.width / 12);
    EXPECT_DOUBLE_EQ(game->getColumnX(5), zone.right() - zone.width / 12);
}

TEST_F(GameMgrTriTest, ThePoolsArePermutationsOfTheFiveItemNumbers)
{
    auto game = startGame<GameMgrTri>();
    for (const auto& pool : {game->getPoolGood(), game->getPoolBad()}) {
        std::vector<int> sorted(pool.begin(), pool.end());
        std::sort(sorted.begin(), sorted.end());
        // Sorting removes the random order and leaves what must hold in any case: each number from
        // 0 to 4 occurs once, with none missing.
        EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4}));
    }
}

TEST_F(GameMgrTriTest, ContentReadyBuildsTheSceneAndShowsThePlayTime)
{
    auto game = startGame<GameMgrTri>(1);
    EXPECT_EQ(shell->hudType, "score_time_life");
    EXPECT_EQ(game->gameId(), "7");
    // One star gives 60 seconds; a record without stars starts with 30.
    EXPECT_EQ(shell->hud->getTimeCtr(), 60);
    EXPECT_EQ(shell->hud->getLifeCtr(), 5);
    ASSERT_EQ(shell->gameContainer->numChildren(), 3);
    EXPECT_EQ(shell->gameContainer->getChildAt(1), game->getZonePlayer());
    EXPECT_EQ(shell->gameContainer->getChildAt(2), game->getZoneItem());
    ASSERT_TRUE(game->getPlayer());
    EXPECT_EQ(game->getPlayerInitPos().x, RailCentre);
    EXPECT_EQ(game->getPlayer()->x(), RailCentre);
    const auto [left, right] = game->getPlayerRailZone();
    EXPECT_DOUBLE_EQ(left, RailLeft);
    EXPECT_DOUBLE_EQ(right, RailRight);
    EXPECT_TRUE(game->isPaused());
    // The character exists before the play begins, but it cannot catch while the game is paused.
    EXPECT_FALSE(game->canPlayerPickItem());
    EXPECT_FALSE(game->hasAccelerometer());
}

TEST_F(GameMgrTriTest, CatchingFollowsTheHitZoneEdges)
{
    // dy: the item's start below the zone's top (negative: above); dt: the frame; dx: from the zone's left edge
    // (or, with fromRight, from its right edge).
    const struct {
        const char* name;
        double dx;
        bool fromRight;
        double dy;
        double dt;
        bool caught;
    } cases[] = {
        {"reaches the top edge", 40, false, -10, 10, true},
        {"crosses the top edge", 40, false, -10, 20, true},
        {"crosses the whole zone in one frame", 40, false, -5, 200, true},
        {"on the left edge", 0, false, -5, 10, true},
        {"on the right edge", 0, true, -5, 10, true},
        {"just left of the zone", -0.5, false, -5, 10, false},
        {"just right of the zone", 0.5, true, -5, 10, false},
        {"already inside, still inside", 40, false, 10, 5, true},
        {"already inside, beyond the bottom", 40, false, 10, 80, false},
        {"still above", 40, false, -50, 10, false},
    };
    auto game = startPlay();
    // The zone can be read once for the whole table, because the pointer holds the character still
    // and a reset leaves it where it is.
    const pf::Rectangle hit = game->getPlayerGetZone();
    ASSERT_GT(hit.width, 0);
    ASSERT_GT(hit.height, 0);
    // An item is caught when it passes the top edge during the frame, even if it ends below the
    // bottom, or when it is inside at the end. Starting 5 above and moving 200 is therefore a
    // catch, while starting 10 inside and moving 80 beyond the bottom is not. The side edges
    // themselves count as inside.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double x = c.fromRight ? hit.right() + c.dx : hit.left() + c.dx;
        // Bad items are used because a catch can then be read from the lives as well as from the
        // state.
        auto item = dropItem(*game, false, x, hit.top() + c.dy);
        const int lives = game->getLife();
        item->doFrame(static_cast<std::int32_t>(c.dt));
        EXPECT_EQ(item->state() == MyItem::State::Get, c.caught);
        EXPECT_EQ(game->getLife(), lives - (c.caught ? 1 : 0));
        if (c.caught) {
            ASSERT_TRUE(item->getAsset());
            EXPECT_EQ(item->getAsset()->desc()->id, "game7_item_effect_explode");
            EXPECT_DOUBLE_EQ(item->getAsset()->y(), (hit.top() + hit.bottom()) / 2);
        }
        // Six rows end in a catch but there are only five lives. Starting afresh at one life keeps
        // the game from being lost, after which nothing would be caught any more.
        if (game->getLife() <= 1) {
            game->reset();
            play(*game);
        }
    }
}

TEST_F(GameMgrTriTest, AGoodCatchScoresSixtyAndABadOneTakesALifeOnTheHud)
{
    auto game = startPlay();
    const pf::Rectangle hit = game->getPlayerGetZone();
    const double x = (hit.left() + hit.right()) / 2;

    auto good = dropItem(*game, true, x, hit.top() - 5);
    // The item starts 5 above the zone and moves 10, so it crosses the top edge and ends 5 inside.
    good->doFrame(10);
    ASSERT_EQ(good->state(), MyItem::State::Get);
    EXPECT_EQ(good->getAsset()->desc()->id, "game7_item_effect_star");
    EXPECT_TRUE(isPlaying(good->getAsset())) << "the effect plays";
    EXPECT_EQ(game->getScoreValue(), 60);
    EXPECT_EQ(shell->hud->getScoreCtr(), 60);

    auto bad = dropItem(*game, false, x, hit.top() - 5);
    bad->doFrame(10);
    ASSERT_EQ(bad->state(), MyItem::State::Get);
    EXPECT_EQ(game->getScoreValue(), 60);
    EXPECT_EQ(game->getLife(), 4);
    EXPECT_EQ(shell->hud->getLifeCtr(), 4);
    EXPECT_EQ(shell->gameovers, 0);

    // The effect's last frame ends the item.
    for (int i = 0; i < 30 && good->state() != MyItem::State::Finished; ++i) {
        t.runtime().runFrame();
        good->doFrame(33);
    }
    EXPECT_EQ(good->state(), MyItem::State::Finished);
}

TEST_F(GameMgrTriTest, TheLastLifeEndsThePlayOnceAndNothingIsCaughtAfterIt)
{
    auto game = startPlay();
    const pf::Rectangle hit = game->getPlayerGetZone();
    const double x = (hit.left() + hit.right()) / 2;
    // The caught items are kept so that their effects and states outlive the loop, as they would
    // in the game's own set.
    std::vector<std::unique_ptr<MyItem>> kept;
    for (int i = 0; i < 5; ++i) {
        kept.push_back(dropItem(*game, false, x, hit.top() - 5));
        kept.back()->doFrame(10);
    }
    EXPECT_EQ(game->getLife(), 0);
    EXPECT_EQ(shell->hud->getLifeCtr(), 0);
    // The game over is reported by the fifth bad catch alone, and the count must still be 1 after
    // the items that follow.
    EXPECT_EQ(shell->gameovers, 1);
    EXPECT_EQ(game->modeName(), "Lost");
    EXPECT_FALSE(game->canPlayerPickItem());
    EXPECT_TRUE(game->getPlayer()->isLost());

    // A second bad item in the same frame is not caught and costs nothing; a good one still bursts near the
    // bottom.
    auto late = dropItem(*game, false, x, hit.top() - 5);
    late->doFrame(10);
    EXPECT_EQ(late->state(), MyItem::State::Fall);
    auto missed = dropItem(*game, true, x, hit.top() - 5);
    // The step equals the distance from the zone's top to the bottom of the screen. From its start
    // 5 above the zone, the item ends 5 above the screen's bottom, past the line where good items
    // burst.
    missed->doFrame(static_cast<std::int32_t>(device->mobileFullscreenRect().bottom() - hit.top()));
    EXPECT_EQ(missed->state(), MyItem::State::Explode);
    EXPECT_EQ(game->getLife(), 0);
    EXPECT_EQ(game->getScoreValue(), 0);
    EXPECT_EQ(shell->gameovers, 1);
}

TEST_F(GameMgrTriTest, AGoodItemThatIsMissedBurstsWithoutPenaltyAndLeaves)
{
    auto game = startPlay();
    t.tick();
    ASSERT_EQ(game->getItems().size(), 1u) << "the first item is due at play time 0";
    // This shared pointer keeps the item alive after the game has dropped it, so its final state
    // can still be read at the end.
    std::shared_ptr<MyItem> item = game->getItems().front();
    EXPECT_TRUE(item->isGood()) << "at tension 0 the items are good";
    // Steer away from it.
    pointAt(item->x() < RailCentre ? 2000 : -1000);
    const double burstY = device->mobileFullscreenRect().bottom() - MyItem::BOTTOM_SCREEN_BORDER;
    for (int i = 0; i < 200 && item->state() == MyItem::State::Fall; ++i) {
        t.tick();
    }
    ASSERT_EQ(item->state(), MyItem::State::Explode);
    EXPECT_EQ(item->getAsset()->desc()->id, "game7_item_effect_explode");
    // The burst is drawn at a fixed height, not where the last frame happened to take the item.
    EXPECT_DOUBLE_EQ(item->getAsset()->y(), burstY);
    EXPECT_EQ(game->getScoreValue(), 0);
    EXPECT_EQ(game->getLife(), 5);
    EXPECT_EQ(shell->hud->getLifeCtr(), 5);
    for (int i = 0; i < 60 && item->state() != MyItem::State::Finished; ++i) {
        t.tick();
    }
    EXPECT_EQ(item->state(), MyItem::State::Finished);
    // When the effect is over the game removes the item from its set, and the item has given up
    // its asset.
    EXPECT_EQ(std::count(game->getItems().begin(), game->getItems().end(), item), 0);
    EXPECT_FALSE(item->getAsset());
}

TEST_F(GameMgrTriTest, AGoodItemFollowedByThePointerIsCaught)
{
    auto game = startPlay();
    t.tick();
    ASSERT_EQ(game->getItems().size(), 1u);
    std::shared_ptr<MyItem> item = game->getItems().front();
    pointAt(item->x());
    for (int i = 0; i < 200 && item->state() == MyItem::State::Fall; ++i) {
        t.tick();
    }
    EXPECT_EQ(item->state(), MyItem::State::Get);
    EXPECT_EQ(game->getScoreValue(), 60);
    EXPECT_EQ(shell->hud->getScoreCtr(), 60);
}

TEST_F(GameMgrTriTest, ALongFirstFrameCreatesEveryDueItemAdvancedByItsOwnLateness)
{
    auto game = startPlay();
    // Moving the clock alone runs no frames, so the next tick sees the whole seven seconds as one
    // frame. The items due in that time must all be made in it, each as far down as if it had been
    // created on time.
    t.clock().advance(pf::fromMilliseconds(7000));
    t.tick();
    const auto& items = game->getItems();
    ASSERT_GE(items.size(), 2u);
    ASSERT_LE(items.size(), 3u);
    const double playTime = 30000 - game->getCtrTime();
    EXPECT_DOUBLE_EQ(items.front()->getCurDT(), playTime) << "the first was due at 0";
    std::set<double> xs;
    for (std::size_t i = 0; i < items.size(); ++i) {
        xs.insert(items[i]->x());
        if (i > 0) {
            // Each gap is the one of its due time, with a random part below 500 ms.
            const double due = playTime - items[i - 1]->getCurDT();
            const double gap = items[i - 1]->getCurDT() - items[i]->getCurDT();
            EXPECT_GE(gap, GameMgrTri::getSpawnGap(due, 0));
            EXPECT_LT(gap, GameMgrTri::getSpawnGap(due, 0) + 500);
            EXPECT_GE(items[i]->getCurDT(), 0);
        }
    }
    EXPECT_EQ(xs.size(), items.size()) << "each in a column outside the ones before";
    // The creation loop may stop only when the next item lies in the future; otherwise a due item
    // would be left for a later frame.
    EXPECT_GT(game->getNextTimeDrawItem(), playTime);
}

TEST_F(GameMgrTriTest, ThePointerSteersTheCharacterWhichStopsAtTheRailEnds)
{
    auto game = startPlay();
    MyPlayer& player = *game->getPlayer();
    const auto [extLeft, extRight] = game->getExtendedRailZone();
    // The target may leave the rail by 40 % of its half length, from -80 to 1040, while the
    // character itself stays between 80 and 880.
    EXPECT_DOUBLE_EQ(extLeft, RailCentre - 400 * 1.4);
    EXPECT_DOUBLE_EQ(extRight, RailCentre + 400 * 1.4);

    const struct {
        double pointer;
        double target;
        double rest;
    } cases[] = {
        {2000, extRight, RailRight},
        {-2000, extLeft, RailLeft},
        {700, 700, 700},
        {RailLeft + 1, RailLeft + 1, RailLeft + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pointer);
        pointAt(c.pointer);
        // A pointer at 2000 gives the target 1040, but the character rests at 880. The last case,
        // one unit inside the left end, checks that a target near the end is reached without
        // running past it.
        EXPECT_DOUBLE_EQ(game->getControlHorizontalDest(), c.target);
        double last = player.x();
        for (int i = 0; i < 90; ++i) {
            t.tick();
            ASSERT_LE(std::abs(player.getSpeed()), MyPlayer::MAX_SPEED);
            ASSERT_GE(player.x(), RailLeft);
            ASSERT_LE(player.x(), RailRight);
            // The character's step is compared as well as its speed, so a jump that bypasses the
            // speed limit is found too. The small addition allows for rounding.
            ASSERT_LE(std::abs(player.x() - last), MyPlayer::MAX_SPEED + 1e-9);
            last = player.x();
        }
        EXPECT_NEAR(player.x(), c.rest, MyPlayer::DIST_MIN);
        EXPECT_EQ(player.getSpeed(), 0);
    }
}

TEST_F(GameMgrTriTest, AMouseHoveringWithNoButtonSteersTheCharacter)
{
    auto game = startPlay();
    MyPlayer& player = *game->getPlayer();
    for (double x : {300.0, 650.0, 200.0}) {
        SCOPED_TRACE(x);
        t.stage().pointer().hover({x, 200});
        // This makes sure that the position comes from a hover alone and not from a press left
        // over from the start.
        ASSERT_FALSE(t.stage().pointer().isPressed());
        EXPECT_DOUBLE_EQ(game->getControlHorizontalDest(), x);
        t.tick(90);
        EXPECT_NEAR(player.x(), x, MyPlayer::DIST_MIN);
    }
}

TEST_F(GameMgrTriTest, ResetGivesAFreshPlayOnTheSameAssets)
{
    auto game = startPlay();
    pointAt(2000);
    t.advance(4000);
    ASSERT_FALSE(game->getItems().empty());
    // The pools are copied by value before the reset, so the comparison below is with the old
    // order and not with the game's present one.
    const auto poolGood = game->getPoolGood();
    const auto poolBad = game->getPoolBad();
    const double x = game->getPlayer()->x();
    std::shared_ptr<MyItem> old = game->getItems().front();

    game->reset();
    EXPECT_TRUE(game->isPaused());
    EXPECT_EQ(game->modeName(), "Void");
    EXPECT_TRUE(game->getItems().empty());
    EXPECT_EQ(game->getZoneItem()->numChildren(), 0);
    // The item held here from the old play must have been finished by the reset, not merely
    // dropped from the set.
    EXPECT_EQ(old->state(), MyItem::State::Finished);
    EXPECT_TRUE(game->getPrevSpots().empty());
    EXPECT_TRUE(game->getAverageIsGood().empty());
    EXPECT_EQ(game->getTotalAverageIsGood(), 0);
    EXPECT_EQ(game->getNextTimeDrawItem(), 0);
    EXPECT_EQ(game->getScoreValue(), 0);
    EXPECT_EQ(game->getLife(), 5);
    EXPECT_EQ(game->getCtrTime(), 30000);
    EXPECT_EQ(shell->hud->getTimeCtr(), 30);
    EXPECT_EQ(shell->hud->getScoreCtr(), 0);
    EXPECT_EQ(game->getPoolGood(), poolGood);
    EXPECT_EQ(game->getPoolBad(), poolBad);
    // The reset clears items, draws, score, lives and time but keeps the pools, the character's
    // place and the loaded assets. That is also why ready is not reported a second time.
    EXPECT_EQ(game->getPlayer()->x(), x);
    EXPECT_EQ(shell->ready, 1);

    // The pointer was left at 2000. It is brought back to the character so that the new play
    // starts at rest.
    pointAt(game->getPlayer()->x());
    play(*game);
    t.tick();
    EXPECT_EQ(game->getItems().size(), 1u) << "the first item of the new play is due at 0";
    EXPECT_EQ(game->getPrevSpots().size(), 1u);
}

TEST_F(GameMgrTriTest, KeepAwakeExactlyWhileTheGameRuns)
{
    auto game = startGame<GameMgrTri>();
    EXPECT_FALSE(deviceServices->isKeepAwake());
    play(*game);
    EXPECT_TRUE(deviceServices->isKeepAwake());
    EXPECT_EQ(device->keepAliveMode(), "keepAwake");
    game->switchPause(true);
    EXPECT_FALSE(deviceServices->isKeepAwake());
    game->switchPause(false);
    EXPECT_TRUE(deviceServices->isKeepAwake());
    // This runs past the 30 seconds of play, so the game ends by itself and releases the device
    // through its own pause.
    t.advance(31000);
    EXPECT_EQ(shell->gameovers, 1);
    EXPECT_FALSE(deviceServices->isKeepAwake()) << "the game over pauses the game";
    // The pause is lifted first so that the kill meets a game that is not paused and has to
    // release the device without the help of a pause.
    game->switchPause(false);
    shell->killGame();
    EXPECT_FALSE(deviceServices->isKeepAwake());
}

TEST_F(GameMgrTriTest, ItemsAreCreatedStoppedAndPlayAfterAPauseAndAResume)
{
    auto game = startPlay();
    t.tick();
    ASSERT_EQ(game->getItems().size(), 1u);
    std::shared_ptr<MyItem> item = game->getItems().front();
    // A new item's clip stands still although the game is running. It is the resume that starts
    // the clips of the items present.
    EXPECT_FALSE(isPlaying(item->getAsset()));
    game->switchPause(true);
    EXPECT_FALSE(isPlaying(item->getAsset()));
    game->switchPause(false);
    EXPECT_TRUE(isPlaying(item->getAsset()));
    game->switchPause(true);
    EXPECT_FALSE(isPlaying(item->getAsset()));
}

TEST_F(GameMgrTriTest, DestroyLeavesTheContainerEmptyAndTheGroupFreed)
{
    auto game = startPlay();
    t.advance(4000);
    ASSERT_FALSE(game->getItems().empty());
    // The list includes assets that may not be on the stage yet, since the group is allocated and
    // freed as a whole.
    for (const char* id : {"game7_bg", "game7_player", "game7_levelTemplate", "game7_item_good_0", "game7_item_bad_4",
                           "game7_item_effect_star"}) {
        ASSERT_TRUE(isAllocated(id)) << id;
    }
    // The kill is made from the paused state here; other tests kill a running game.
    game->switchPause(true);
    shell->killGame();
    EXPECT_EQ(shell->gameContainer->numChildren(), 0);
    EXPECT_TRUE(game->getItems().empty());
    EXPECT_FALSE(game->getPlayer());
    EXPECT_FALSE(game->isFraming());
    for (const char* id : {"game7_bg", "game7_player", "game7_levelTemplate", "game7_item_good_0", "game7_item_bad_4",
                           "game7_item_effect_star"}) {
        EXPECT_FALSE(isAllocated(id)) << id;
    }
    EXPECT_FALSE(isLoaded("game7.movie"));
    // Frames after the kill must not put anything back into the container.
    t.tick(10);
    EXPECT_EQ(shell->gameContainer->numChildren(), 0);
}

TEST_F(GameMgrTriTest, AWholePlayEndsOnceWithTheHudAndTheGameAgreeing)
{
    auto game = startPlay();
    for (int i = 0; i < 1200 && shell->gameovers == 0; ++i) {
        if (!game->getItems().empty()) {
            // Following the newest item earns points without playing perfectly, so the play may
            // end by time or by lives, and both are accepted below.
            pointAt(game->getItems().back()->x());
        }
        t.tick();
        for (const auto& item : game->getItems()) {
            // Dividing the distance from column 0 by the column width gives the column's index. It
            // has to be a whole number on each frame, which proves that items fall straight down.
            const double column = (item->x() - game->getColumnX(0)) / (game->getColumnX(1) - game->getColumnX(0));
            ASSERT_NEAR(column, std::round(column), 1e-9);
        }
    }
    EXPECT_EQ(shell->gameovers, 1);
    EXPECT_TRUE(game->getCtrTime() == 0 || game->getLife() == 0);
    // Only good catches change the score, by 60 each, so any remainder would mean points from
    // elsewhere.
    EXPECT_EQ(game->getScoreValue() % 60, 0);
    EXPECT_GT(game->getScoreValue(), 0);
    EXPECT_EQ(shell->hud->getScoreCtr(), game->getScoreValue());
    EXPECT_EQ(shell->hud->getLifeCtr(), game->getLife());
    t.tick(60);
    EXPECT_EQ(shell->gameovers, 1);
}

class GameMgrTriTiltTest : public gametest::GameWorld {
protected:
    GameMgrTriTiltTest()
        : gametest::GameWorld(true)
    {
    }
};

TEST_F(GameMgrTriTiltTest, TheTiltWindowSteersOnTheExtendedRail)
{
    auto game = startGame<GameMgrTri>();
    ASSERT_TRUE(game->hasAccelerometer());
    auto accel = deviceServices->accelerometer();
    accel->inject(0.2, 0, 1);
    play(*game);
    const auto [left, right] = game->getExtendedRailZone();
    // The sample injected before the start is not taken over. Until a first one arrives during
    // play, the target is the middle of the rail.
    EXPECT_TRUE(game->getAccelDXs().empty());
    EXPECT_DOUBLE_EQ(game->getControlHorizontalDest(), RailCentre) << "before the first sample: the rail's centre";

    const struct {
        double tilt;
        double target;
    } cases[] = {
        {0, RailCentre},
        {-0.333, right},
        {0.333, left},
        {-0.1665, (RailCentre + right) / 2},
        {0.1665, (RailCentre + left) / 2},
        {0.5, left},
        {-2, right},
    };
    // The sign is reversed: a negative tilt steers right. A tilt of 0.333 reaches the end of the
    // extended rail and larger ones are cut there, while half of it goes half way: -0.1665 gives
    // (480 + 1040) / 2 = 760.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tilt);
        accel->inject(c.tilt, 0, 1);
        // This is long enough to replace the whole window with the new value, so the average
        // equals the tilt itself.
        t.advance(300);
        ASSERT_EQ(game->getAccelDXs().size(), GameMgrTri::TMP_ACCEL_NB + 1);
        EXPECT_NEAR(game->getControlHorizontalDest(), c.target, 1e-9);
    }

    // The window averages its four last samples.
    accel->inject(0, 0, 1);
    t.advance(300);
    accel->inject(-0.333, 0, 1);
    // Short steps stop as soon as a single new sample has come in. A longer advance could let in
    // several and spoil the mixture the next check needs.
    for (int i = 0; i < 20 && game->getAccelDXs().back() != -0.333; ++i) {
        t.advance(10);
    }
    ASSERT_EQ(game->getAccelDXs(), (std::deque<double>{0, 0, 0, -0.333}));
    // One full tilt among four samples averages to a quarter: 480 + 560 / 4 = 620.
    EXPECT_NEAR(game->getControlHorizontalDest(), RailCentre + (right - RailCentre) / 4, 1e-9);

    // A resume empties it, and the last target holds until the next sample.
    game->switchPause(true);
    game->switchPause(false);
    EXPECT_TRUE(game->getAccelDXs().empty());
    // An empty window has no average, so the target must be remembered. Falling back to the centre
    // would make the character turn round after each pause.
    EXPECT_NEAR(game->getControlHorizontalDest(), RailCentre + (right - RailCentre) / 4, 1e-9);
    const double before = game->getPlayer()->x();
    t.tick();
    EXPECT_TRUE(game->getAccelDXs().empty());
    EXPECT_NE(game->getPlayer()->x(), before) << "the character keeps moving";
}

TEST_F(GameMgrTriTiltTest, DestroyDropsTheTiltListener)
{
    auto game = startGame<GameMgrTri>();
    play(*game);
    t.advance(200);
    // Samples must be arriving before the kill, or an empty window afterwards would prove nothing.
    ASSERT_FALSE(game->getAccelDXs().empty());
    shell->killGame();
    EXPECT_FALSE(game->hasAccelerometer());
    t.advance(200);
    EXPECT_TRUE(game->getAccelDXs().empty());
}

} // namespace
