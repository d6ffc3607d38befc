/*
 * Tests the puzzle game from its bare rules up to whole plays. The rule tests call static
 * functions for difficulty, part matching and level order without a game. The fixture tests then
 * follow one course: content ready and paused, play, a won puzzle with its animations, loading of
 * the next level, countdown, reset and destruction. They share the world's clock, pointer, shell,
 * HUD and record, and many checks count exact ticks, so an added or removed tick shifts the later
 * expectations. Random picks are held at 0, which gives levels 1 to 8 in order and places the
 * first parts of a level beforehand.
 */
#include "app/game/game3/GameMgrPuzzle.hpp"

#include "app/game/game3/PuzzleItem.hpp"
#include "app/game/game3/PuzzleLevel.hpp"
#include "framework/assets/AssetDesc.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/render/Renderer.hpp"
#include "tests/app/game/frame/LogLines.hpp"
#include "tests/app/game/game3/PuzzleTestWorld.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using puzzletest::PuzzleWorld;

class GameMgrPuzzleTest : public PuzzleWorld {};

// Returns a random source that hands out the given values in order and then 0. The queue sits
// behind a shared pointer, so copies of the returned function draw from the same sequence instead
// of starting over.
std::function<double()> sequence(std::vector<double> values)
{
    auto queue = std::make_shared<std::deque<double>>(values.begin(), values.end());
    return [queue] {
        if (queue->empty()) {
            return 0.0;
        }
        const double r = queue->front();
        queue->pop_front();
        return r;
    };
}

TEST(GameMgrPuzzleRules, RateAndPartsLeftToThePlayer)
{
    // Puzzles 1 to 9 of a play: 8 parts leave 3, 4, 4, 5, 6, 6, 7, 7, 8; 5 parts leave 3, 3, 4, 4, 4, 4, 5, 5, 5.
    const int eight[] = {3, 4, 4, 5, 6, 6, 7, 7, 8};
    const int five[] = {3, 3, 4, 4, 4, 4, 5, 5, 5};
    for (int k = 0; k < 9; ++k) {
        SCOPED_TRACE(k);
        const double rate = GameMgrPuzzle::rateOf(k);
        EXPECT_DOUBLE_EQ(rate, std::min(1.0, k / 8.0));
        // Three parts are the base and the rate adds its share of the rest, rounded to nearest.
        // For 8 parts at k = 1, 0.125 * 5 = 0.625 rounds to 1, giving 4. For 5 parts at k = 2,
        // 0.25 * 2 = 0.5 rounds up, giving 4 as well.
        EXPECT_EQ(game3::PuzzleLevel::todoItems(8, rate), eight[k]);
        EXPECT_EQ(game3::PuzzleLevel::todoItems(5, rate), five[k]);
        EXPECT_EQ(game3::PuzzleLevel::todoItems(11, rate), 3 + static_cast<int>(rate * 8 + 0.5));
        // Fewer than 3 parts: every part is left to the player.
        EXPECT_EQ(game3::PuzzleLevel::todoItems(2, rate), 2);
        EXPECT_EQ(game3::PuzzleLevel::todoItems(0, rate), 0);
    }
    // The rate is capped at 1, so puzzles after the ninth get no harder.
    EXPECT_DOUBLE_EQ(GameMgrPuzzle::rateOf(20), 1);
}

TEST(GameMgrPuzzleRules, APartWithoutAPlaceOnTheSaucerIsLeftOutWithAWarning)
{
    // Builds a container of empty sprites that carry just a class name, which is what the matching
    // goes by.
    const auto markers = [](std::initializer_list<const char*> ids) {
        auto container = std::make_shared<pf::Sprite>();
        for (const char* id : ids) {
            auto marker = std::make_shared<pf::Sprite>();
            marker->setClassName(id);
            container->addChild(marker);
        }
        return container;
    };
    // "a" starts twice and "b" has no final place. Both "a" parts are matched to child 1 of the
    // finals, so two parts may share a place and child 2 stays unused.
    const auto starts = markers({"a", "b", "a", "c"});
    const auto finals = markers({"c", "a", "a"});
    const gametest::LogLines log;
    const auto parts = game3::PuzzleLevel::playableParts(starts.get(), finals.get(), "game3_level4");
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].start, starts->getChildAt(0));
    EXPECT_EQ(parts[0].final, finals->getChildAt(1)) << "the first place of its class";
    EXPECT_EQ(parts[1].start, starts->getChildAt(2));
    EXPECT_EQ(parts[1].final, finals->getChildAt(1));
    EXPECT_EQ(parts[2].start, starts->getChildAt(3));
    EXPECT_EQ(parts[2].final, finals->getChildAt(0));
    const auto warnings = log.at(pf::Level::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("game3_level4"), std::string::npos);
    EXPECT_NE(warnings[0].find("item=b"), std::string::npos);

    EXPECT_TRUE(game3::PuzzleLevel::playableParts(starts.get(), nullptr, "game3_level4").empty());
    // Without a finals container none of the four starts finds a place, so four warnings join the
    // first one: 1 + 4 = 5.
    EXPECT_EQ(log.at(pf::Level::Warning).size(), 5u);
    EXPECT_TRUE(game3::PuzzleLevel::playableParts(nullptr, finals.get(), "game3_level4").empty());
}

TEST(GameMgrPuzzleRules, LevelOrderIsAPermutationDrawnByPicks)
{
    const struct {
        const char* name;
        std::vector<double> draws;
        std::vector<int> order;
    } cases[] = {
        {"every pick first", {0.0}, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"every pick last", {0.999, 0.999, 0.999, 0.999, 0.999, 0.999, 0.999, 0.999}, {8, 7, 6, 5, 4, 3, 2, 1}},
        // round(r * (n - 1)): 0.5 of 8 is index 4 (level 5), then 0.5 of 7 is index 3 of the rest (level 4) ...
        {"every pick in the middle", {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5}, {5, 4, 6, 3, 7, 2, 8, 1}},
        {"mixed picks", {0.07, 0.99, 0.2, 0.6, 0.3, 0.99, 0.0, 0.99}, {1, 8, 3, 5, 4, 7, 2, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pick removes a level from the rest. In the mixed row 0.07 * 7 = 0.49 rounds to
        // index 0, level 1; 0.99 * 6 = 5.94 rounds to index 6 of the remaining seven, level 8; 0.2
        // * 5 = 1 takes level 3 from 2 to 7.
        const auto order = GameMgrPuzzle::drawLevelOrder(c.draws.size() == 1 ? [] { return 0.0; } : sequence(c.draws));
        EXPECT_EQ(order, c.order);
        // A set drops duplicates, so a size of 8 proves that no level was drawn twice.
        EXPECT_EQ(std::set<int>(order.begin(), order.end()).size(), 8u);
    }
}

TEST_F(GameMgrPuzzleTest, ContentReadyShowsTheFirstLevelAtRateZeroPaused)
{
    auto game = readyGame();
    EXPECT_EQ(shell->hudType, "score_time");
    EXPECT_EQ(game->gameId(), "3");
    EXPECT_TRUE(game->isPaused());
    EXPECT_EQ(game->modeName(), "Void");
    // A record without stars gives 30 seconds; the reset test below gets 60 with one star.
    EXPECT_EQ(hud->getTimeCtr(), 30);
    EXPECT_TRUE(game->getIsFirstLvlPreloaded());
    ASSERT_EQ(game->getDrawnLevels().size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(game->getDrawnLevels()[static_cast<std::size_t>(i)]->lvlId(), i + 1);
    }
    // The first level's group came with "game3"; the others are not loaded.
    EXPECT_TRUE(isAllocated("game3_bg"));
    EXPECT_TRUE(isAllocated("game3_level1"));
    EXPECT_FALSE(isAllocated("game3_level2"));

    // Background first, then the level layer and the parts layer, all at the container's origin.
    const auto& box = shell->gameContainer;
    ASSERT_EQ(box->numChildren(), 3);
    auto bg = std::dynamic_pointer_cast<AssetInstance>(box->getChildAt(0));
    ASSERT_TRUE(bg);
    EXPECT_EQ(bg->desc()->id, "game3_bg");
    EXPECT_DOUBLE_EQ(bg->x(), -88);
    EXPECT_DOUBLE_EQ(bg->y(), -40);
    EXPECT_EQ(box->getChildAt(1), game->getLvlContainer());
    EXPECT_EQ(box->getChildAt(2), game->getItemsContainer());

    // Level 1 has five parts: at rate 0 three are left, the two drawn first (picks at 0) are in place already.
    const auto* level = game->getCurLevel();
    ASSERT_TRUE(level && level->isBuilt());
    EXPECT_EQ(level->getAsset()->parent(), game->getLvlContainer().get());
    EXPECT_DOUBLE_EQ(level->getAsset()->alpha(), 1);
    EXPECT_EQ(level->modeName(), "Void");
    const auto& items = level->getItems();
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(game->getItemsContainer()->numChildren(), 5);
    // Five parts less the three left to the player.
    EXPECT_EQ(countOnFinal(*level), 2);
    EXPECT_TRUE(items[0]->isOnFinal());
    EXPECT_TRUE(items[1]->isOnFinal());
    for (const auto& item : items) {
        // rfind with position 0 can match at the very start only, so this is a prefix test.
        EXPECT_EQ(item->itemId().rfind("game3_item", 0), 0u) << item->itemId();
        EXPECT_EQ(item->getFinalModel()->className(), item->itemId());
        if (!item->isOnFinal()) {
            EXPECT_EQ(item->modeName(), "Void");
            // A loose part takes its position and rotation from its start marker, while a placed
            // one sits on its final marker with the shade hidden.
            EXPECT_DOUBLE_EQ(item->x(), item->getModel()->x());
            EXPECT_DOUBLE_EQ(item->getAsset()->rotation(), item->getModel()->rotation());
        } else {
            EXPECT_DOUBLE_EQ(item->x(), item->getFinalModel()->x());
            EXPECT_FALSE(item->getShade()->visible());
        }
    }
    EXPECT_EQ(game->getScoreValue(), 0) << "parts placed beforehand earn nothing";
    // While the puzzle is open the saucer is seen as a shade. The win swaps mcShade for mcModel,
    // and the two marker containers stay hidden.
    EXPECT_FALSE(level->child("mcModel")->visible());
    EXPECT_TRUE(level->child("mcShade")->visible());
    EXPECT_FALSE(level->child("mcItems")->visible());
    EXPECT_FALSE(level->child("mcFinal")->visible());

    // Paused: nothing runs, presses do not count.
    t.stage().pointer().press(pivotOf(*items[2]));
    t.tick(30);
    EXPECT_FALSE(game->isControlDown());
    EXPECT_EQ(game->getCtrTime(), 30000);
    EXPECT_EQ(items[2]->modeName(), "Void");
    t.stage().pointer().release(pivotOf(*items[2]));
}

TEST_F(GameMgrPuzzleTest, StartGameStartsTheFirstPuzzleAtOnceAndPlacedPartsScore)
{
    auto game = readyGame();
    // Locked on purpose beforehand, so the check after play shows that starting the game releases
    // the lock.
    device->switchLock(true);
    play(*game);
    EXPECT_FALSE(isLocked());
    EXPECT_FALSE(game->isPaused());
    EXPECT_EQ(game->modeName(), "Play");
    auto* level = game->getCurLevel();
    EXPECT_EQ(level->modeName(), "Wait");
    const auto items = level->getItems();
    EXPECT_EQ(items[0]->modeName(), "ReleaseOnFinal");
    EXPECT_EQ(items[2]->modeName(), "Wait");

    // A part dropped far from its place glides home and scores nothing; the clock runs meanwhile.
    dragItem(*items[2], {480, 600});
    EXPECT_EQ(items[2]->modeName(), "ReleaseOut");
    // The drag is free again while the part is still gliding home, so the player need not wait to
    // take another one.
    EXPECT_TRUE(level->isDragFree());
    EXPECT_EQ(game->getScoreValue(), 0);
    EXPECT_LT(game->getCtrTime(), 30000);
    t.tick(30);
    EXPECT_EQ(items[2]->modeName(), "Wait");
    EXPECT_DOUBLE_EQ(items[2]->x(), items[2]->getModel()->x());
    EXPECT_DOUBLE_EQ(items[2]->y(), items[2]->getModel()->y());

    // Dropped on its place it stays there and scores 45.
    dragItemHome(*items[2]);
    EXPECT_TRUE(items[2]->isOnFinal());
    EXPECT_EQ(game->getScoreValue(), 45);
    t.tick(60);
    // The game's own score is checked right after the drop, but the HUD counter is given 60 ticks
    // to get there.
    EXPECT_EQ(hud->getScoreCtr(), 45);
    EXPECT_EQ(level->modeName(), "Wait");
    EXPECT_EQ(game->modeName(), "Play");
}

TEST_F(GameMgrPuzzleTest, AWonPuzzleAnimatesLoadsTheNextLevelBehindTheLockAndPlayGoesOn)
{
    auto game = startPlay();
    auto* first = game->getCurLevel();
    const auto items = first->getItems();
    dragItemHome(*items[2]);
    dragItemHome(*items[3]);
    ASSERT_EQ(countOnFinal(*first), 4);

    // The last part: the saucer is shown, the clock stops.
    t.stage().pointer().press(pivotOf(*items[4]));
    t.tick();
    // The last part is dragged by hand instead of through the helper, so that the ticks after the
    // win can be counted exactly.
    const auto final = items[4]->getFinalModel();
    // The marker's coordinates belong to its parent, so they are converted to stage coordinates
    // before the pointer can use them.
    t.stage().pointer().move(final->parent()->localToGlobal({final->x(), final->y()}));
    t.tick(40);
    // The pointer is released at the stage origin, yet the part counts as placed: what decides is
    // where the part was brought before the release.
    t.stage().pointer().release({0, 0});
    t.tick();
    // Three parts were dragged home at 45 each; the two placed beforehand add nothing.
    EXPECT_EQ(game->getScoreValue(), 3 * 45);
    EXPECT_EQ(first->modeName(), "FinalModelAppear");
    EXPECT_EQ(game->modeName(), "InterLvl");
    EXPECT_TRUE(first->child("mcModel")->visible());
    EXPECT_FALSE(first->child("mcShade")->visible());
    // Kept to show, once the next puzzle starts, that the clock lost nothing during the animations
    // and the load.
    const int time = game->getCtrTime();

    // The parts layer fades over 10 ticks, then is hidden.
    t.tick();
    EXPECT_NEAR(game->getItemsContainer()->alpha(), 0.9, 1e-9);
    t.tick(8);
    EXPECT_NEAR(game->getItemsContainer()->alpha(), 0.1, 1e-9);
    t.tick();
    EXPECT_FALSE(game->getItemsContainer()->visible());
    EXPECT_EQ(first->modeName(), "FinalAnim");

    // 87 ticks of bobbing, first down; the saucer stays about 9.9 below its place.
    const auto saucer = first->child("mcModel");
    const double y0 = first->modelInitY();
    // The bob is 10 * sin(2 * pi * n / 70), so its lowest point comes after a quarter of 70 ticks,
    // about 17.5, where the offset is nearly 10.
    t.tick(18);
    EXPECT_GT(saucer->y(), y0 + 9.9);
    t.tick(69);
    EXPECT_EQ(first->modeName(), "LeaveAnim");
    // The step count runs one behind the ticks: after 87 ticks n is 86, which is 16 into the
    // second period. That gives an offset of about 9.91, from which the flight starts.
    EXPECT_NEAR(saucer->y(), y0 + std::sin(2 * 3.14159265358979 * 16 / 70) * 10, 1e-9);

    // 40 ticks of flight to the left, then the next level is loaded behind the lock; the clock never ran.
    const double x0 = saucer->x();
    t.tick(39);
    // The flight follows a cubic curve and its step also lags by one tick. After 39 ticks it is
    // (38 / 40)^3 * 960, about 823 to the left.
    EXPECT_NEAR(saucer->x(), x0 - std::pow(38.0 / 40, 3) * 960, 1e-9);
    EXPECT_FALSE(isLocked());
    t.tick();
    EXPECT_EQ(game->getCurLevelIndex(), 1);
    EXPECT_EQ(game->getCurNbPuzzleProg(), 1);
    EXPECT_TRUE(isLocked());
    EXPECT_TRUE(game->isPieceLoading());
    // The level object outlives its pictures. It stays in the drawn list to be built again later,
    // so this pointer may still be asked.
    EXPECT_FALSE(first->isBuilt());
    EXPECT_FALSE(isAllocated("game3_level1")) << "a released level frees its group";
    EXPECT_EQ(game->getLvlContainer()->numChildren(), 0);
    EXPECT_EQ(game->getItemsContainer()->numChildren(), 0);
    // The win hid this layer, so it has to be shown again or the next level's parts would stay
    // invisible.
    EXPECT_TRUE(game->getItemsContainer()->visible());

    // The next level comes on a later tick and fades in over 11 ticks; then play goes on, unlocked.
    auto* second = game->getCurLevel();
    ASSERT_NE(second, first);
    // The load takes an unspecified number of ticks, so the wait is bounded to 100 and the
    // assertion after it reports a load that never came.
    for (int i = 0; i < 100 && !second->isBuilt(); ++i) {
        t.tick();
    }
    ASSERT_TRUE(second->isBuilt());
    EXPECT_EQ(second->modeName(), "Appear");
    EXPECT_DOUBLE_EQ(second->getRate(), 1.0 / 8);
    EXPECT_DOUBLE_EQ(second->getAsset()->alpha(), 0);
    t.tick();
    // The first tick of the fade still draws alpha 0. Nine more reach 0.9 and the eleventh ends it
    // at 1.
    EXPECT_DOUBLE_EQ(second->getAsset()->alpha(), 0);
    t.tick(9);
    EXPECT_NEAR(game->getItemsContainer()->alpha(), 0.9, 1e-9);
    EXPECT_TRUE(isLocked());
    t.tick();
    EXPECT_DOUBLE_EQ(second->getAsset()->alpha(), 1);
    EXPECT_FALSE(isLocked());
    EXPECT_EQ(game->modeName(), "Play");
    EXPECT_EQ(second->modeName(), "Wait");
    EXPECT_EQ(game->getCtrTime(), time) << "from the win until the next puzzle the clock stands still";
    // Level 2 has six parts: at rate 1/8 three are left (3.375 rounds to 3).
    EXPECT_EQ(second->getItems().size(), 6u);
    EXPECT_EQ(countOnFinal(*second), 3);
    t.tick();
    EXPECT_LT(game->getCtrTime(), time);
    EXPECT_EQ(shell->gameovers, 0);
}

TEST_F(GameMgrPuzzleTest, TheNinthPuzzleIsTheFirstLevelAgainWithEveryPartLeft)
{
    auto game = startPlay(2);
    for (int puzzle = 1; puzzle <= 8; ++puzzle) {
        SCOPED_TRACE(puzzle);
        auto* level = game->getCurLevel();
        ASSERT_EQ(level->lvlId(), puzzle);
        // The rate follows the number of puzzles already solved, hence puzzle - 1: the first one
        // runs at rate 0 and the eighth at 7 / 8.
        EXPECT_EQ(static_cast<int>(level->getItems().size()) - countOnFinal(*level),
                  game3::PuzzleLevel::todoItems(static_cast<int>(level->getItems().size()),
                                                GameMgrPuzzle::rateOf(puzzle - 1)));
        solve(*game);
        ASSERT_EQ(level->modeName(), "FinalModelAppear");
        // Runs through the fade, the bobbing, the flight, the load and the next fade-in, so the
        // next round starts with a playable level.
        ASSERT_TRUE(runUntilMode(*game, "Play"));
    }
    auto* ninth = game->getCurLevel();
    // The level index wraps from 7 to 0 while the difficulty goes on rising. The ninth puzzle
    // therefore has rate 8 / 8 = 1 and no part placed beforehand.
    EXPECT_EQ(game->getCurLevelIndex(), 0);
    EXPECT_EQ(ninth->lvlId(), 1);
    EXPECT_DOUBLE_EQ(ninth->getRate(), 1);
    EXPECT_EQ(countOnFinal(*ninth), 0);
    EXPECT_EQ(shell->gameovers, 0);
    EXPECT_GT(game->getCtrTime(), 0);
}

TEST_F(GameMgrPuzzleTest, CountdownEndsThePlayOnceAndPausedTimeNeverCounts)
{
    auto game = startPlay();
    t.tick(10);
    const int time = game->getCtrTime();
    game->switchPause(true);
    t.tick(300);
    EXPECT_EQ(game->getCtrTime(), time);
    game->switchPause(false);
    t.tick();
    // One tick takes off at most 34 ms, so the 300 paused ticks are not made up for after
    // resuming.
    EXPECT_GE(game->getCtrTime(), time - 34);
    EXPECT_LT(game->getCtrTime(), time);

    // A long frame counts whole: 2000 ms at once.
    const int before = game->getCtrTime();
    t.clock().advance(pf::fromMilliseconds(2000));
    t.tick();
    EXPECT_LE(game->getCtrTime(), before - 2000);
    EXPECT_EQ(shell->gameovers, 0);

    // The last second shows 1 until the tick in which the time reaches 0 ends the play, once.
    t.clock().advance(pf::fromMilliseconds(game->getCtrTime() - 60));
    // With 60 ms left, this tick leaves a remainder above 0, and the HUD rounds it up to 1. The
    // next two ticks use it up, and the time stops at 0 instead of going negative.
    t.tick();
    ASSERT_GT(game->getCtrTime(), 0);
    ASSERT_LE(game->getCtrTime(), 1000);
    EXPECT_EQ(hud->getTimeCtr(), 1);
    EXPECT_EQ(shell->gameovers, 0);
    t.tick(2);
    EXPECT_EQ(game->getCtrTime(), 0);
    EXPECT_EQ(shell->gameovers, 1);
    EXPECT_TRUE(game->isPaused());
    t.tick(30);
    EXPECT_EQ(shell->gameovers, 1);
}

TEST_F(GameMgrPuzzleTest, PlayAgainShowsTheSameOrderFromTheFirstLevelWithAFadeIn)
{
    auto game = startPlay();
    solve(*game);
    ASSERT_TRUE(runUntilMode(*game, "Play"));
    ASSERT_EQ(game->getCurLevel()->lvlId(), 2);
    // Level 2 has its first three parts placed already, so index 3 is the first loose one.
    dragItemHome(*game->getCurLevel()->getItems()[3]);
    ASSERT_GT(game->getScoreValue(), 0);

    // The play ends with a first star: the next play lasts 60 s.
    game->switchPause(true);
    // Set before reset(), which reads the star count to choose the length of the next play.
    record->setNbStars(1);
    game->reset();
    EXPECT_TRUE(game->isPaused());
    EXPECT_EQ(game->modeName(), "InterLvl");
    EXPECT_TRUE(game->getIsResetting());
    EXPECT_TRUE(isLocked());
    EXPECT_EQ(game->getCtrTime(), 60000);
    EXPECT_EQ(hud->getTimeCtr(), 60);
    EXPECT_EQ(game->getScoreValue(), 0);
    EXPECT_EQ(hud->getScoreCtr(), 0);
    EXPECT_EQ(game->getCurLevelIndex(), 0);
    EXPECT_EQ(game->getCurNbPuzzleProg(), 0);
    EXPECT_FALSE(game->isControlDown());
    EXPECT_FALSE(isAllocated("game3_level2"));
    EXPECT_EQ(game->getItemsContainer()->numChildren(), 0);
    EXPECT_EQ(shell->ready, 1) << "a reset reports nothing";

    // The level loads during the black screen but waits, paused, for startGame.
    t.tick(30);
    // Loading goes on while the game is paused but the fade does not, so the level is built and
    // still at alpha 0.
    auto* level = game->getCurLevel();
    ASSERT_TRUE(level->isBuilt());
    EXPECT_EQ(level->lvlId(), 1);
    EXPECT_DOUBLE_EQ(level->getRate(), 0);
    EXPECT_EQ(level->modeName(), "Appear");
    EXPECT_DOUBLE_EQ(level->getAsset()->alpha(), 0);
    EXPECT_EQ(game->getCtrTime(), 60000);

    // startGame only consumes the reset: locked and resumed, the fade-in runs, and its end starts play.
    play(*game);
    EXPECT_FALSE(game->getIsResetting());
    EXPECT_TRUE(isLocked());
    EXPECT_FALSE(game->isPaused());
    EXPECT_EQ(game->modeName(), "InterLvl");
    // Ten ticks are one short of the eleven the fade needs, so the lock and the full clock must
    // still hold here.
    t.tick(10);
    EXPECT_TRUE(isLocked());
    EXPECT_EQ(game->getCtrTime(), 60000);
    t.tick();
    EXPECT_FALSE(isLocked());
    EXPECT_EQ(game->modeName(), "Play");
    EXPECT_EQ(level->modeName(), "Wait");
    EXPECT_EQ(countOnFinal(*level), 2);
    // The order is kept across plays; reset returns to its first level without drawing again.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(game->getDrawnLevels()[static_cast<std::size_t>(i)]->lvlId(), i + 1);
    }
}

TEST_F(GameMgrPuzzleTest, DestroyEmptiesTheContainerFreesTheAssetsAndNothingFiresAfter)
{
    auto game = startPlay();
    solve(*game);
    // Destroyed while the next level loads: its late allocation is given back too.
    for (int i = 0; i < 300 && !game->isPieceLoading(); ++i) {
        t.tick();
    }
    ASSERT_TRUE(game->isPieceLoading());
    shell->killGame();
    // The local pointer still owns the destroyed game, so its state can be read after the shell
    // has let it go.
    EXPECT_EQ(shell->gameContainer->numChildren(), 0);
    EXPECT_FALSE(game->isFraming());
    EXPECT_TRUE(game->getDrawnLevels().empty());
    // Input and ticks after the destruction would expose a listener or a late load that was still
    // attached.
    t.stage().pointer().press({480, 320});
    t.tick(60);
    t.stage().pointer().release({480, 320});
    for (int n = 1; n <= 8; ++n) {
        EXPECT_FALSE(isAllocated("game3_level" + std::to_string(n))) << n;
    }
    EXPECT_FALSE(isAllocated("game3_bg"));
    EXPECT_FALSE(isAllocated("game3_item1"));
    EXPECT_FALSE(isLoaded("game3.movie"));
    EXPECT_EQ(shell->gameContainer->numChildren(), 0);
    shell->game.reset();
}

TEST_F(GameMgrPuzzleTest, DestroyBeforeReadyGivesBackTheFirstLevelToo)
{
    fixRandom(0);
    // Set up by hand, since the usual helper returns a game that is already ready. No tick passes
    // between init and killGame, so the game goes while its content is still pending.
    auto game = std::make_shared<GameMgrPuzzle>();
    record = std::make_shared<SavedDatasPelmoGame>();
    shell->game = game;
    game->init(*shell, shell->gameContainer, record);
    shell->killGame();
    // Gives pending loads time to arrive, so that the checks below also cover what comes in after
    // the game is gone.
    t.tick(60);
    EXPECT_EQ(shell->ready, 0);
    EXPECT_FALSE(isAllocated("game3_level1"));
    EXPECT_FALSE(isAllocated("game3_bg"));
    EXPECT_EQ(shell->gameContainer->numChildren(), 0);
    shell->game.reset();
}

TEST_F(GameMgrPuzzleTest, TheSceneIsDrawn)
{
    auto game = readyGame();
    const auto* level = game->getCurLevel();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 960, 640);
    pf::Renderer().renderStage(t.stage(), surface);
    // Cairo may hold back drawing, so the surface has to be flushed before its pixels are read
    // directly.
    cairo_surface_flush(surface);
    pf::writePng(surface, ::testing::TempDir() + "game3_scene.png");
    const auto pixel = [&](pf::Point at) {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        // Rows are stride bytes apart, which may be more than the width times four, so the offset
        // is taken in bytes before the cast to 32-bit pixels.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<int>(at.y) * stride);
        // The mask drops the alpha byte and leaves the colour as RRGGBB.
        return row[static_cast<int>(at.x)] & 0xFFFFFF;
    };
    // The sky's colour where nothing stands; a part's own colours on its pivot.
    EXPECT_EQ(pixel({470, 130}), 0x2b3a67u);
    for (const auto& item : level->getItems()) {
        if (!item->isOnFinal()) {
            EXPECT_NE(pixel(pivotOf(*item)), 0x2b3a67u) << item->itemId();
        }
    }
    // Destroyed after the last pixel check, because the lambda reads straight from the surface's
    // memory.
    cairo_surface_destroy(surface);
}

} // namespace
