/*
 * Checks the rules and the whole run of the difference game. The first tests call the static rules
 * directly with made-up draws. The others start a real game through the fixture, tap stage points
 * and advance ticks, then compare the manager, its two cards, the HUD, the shell and the saved
 * record. A play goes from Void (loading, or waiting to start) through InterWait (entrance or exit
 * of a pair) to Play, and taps count in Play alone. Since much of this takes a fixed number of
 * ticks, an extra or missing tick in a test can change what it sees.
 */
#include "app/game/game5/GameMgrDifference.hpp"

#include "platform/movie/MovieClip.hpp"
#include "tests/app/game/frame/LogLines.hpp"
#include "tests/app/game/game5/DifferenceTestWorld.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using differencetest::DifferenceWorld;

class GameMgrDifferenceTest : public DifferenceWorld {};

// Gives the same draw at each call, so that a rule test can be worked out by hand without starting
// a game.
std::function<double()> constant(double r)
{
    return [r] { return r; };
}

TEST(GameMgrDifferenceRules, TheOrderHoldsEveryCardOnceAndNeverStartsWithTheLastPlayed)
{
    // The draws cover both ends and the middle of the range, and each is tried with all seven
    // stored cards, so the last played card is kept from coming first at any position.
    for (const double r : {0.0, 0.3, 0.5, 0.99}) {
        SCOPED_TRACE(r);
        for (int last = 1; last <= 7; ++last) {
            const auto order = GameMgrDifference::drawCardsOrder(std::to_string(last), constant(r));
            ASSERT_EQ(order.size(), 7u);
            EXPECT_EQ(std::set<int>(order.begin(), order.end()), (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
            EXPECT_NE(order.front(), last);
        }
    }
    // The pick takes index round(r * (n - 1)); the last played card goes back to its place after the first pick.
    const struct {
        const char* last;
        double r;
        // For "4" and draws of 0, the first pick is made from 1 2 3 5 6 7 and gives 1. Card 4 then
        // returns at index 3 of what is left, which makes 2 3 5 4 6 7, and picking the front each
        // time gives 1 2 3 5 4 6 7.
        std::vector<int> order;
    } cases[] = {
        {nullptr, 0.0, {1, 2, 3, 4, 5, 6, 7}},
        {"1", 0.0, {2, 1, 3, 4, 5, 6, 7}},
        {"4", 0.0, {1, 2, 3, 5, 4, 6, 7}},
        {"4", 0.99, {7, 6, 5, 4, 3, 2, 1}},
        {"7", 0.99, {6, 7, 5, 4, 3, 2, 1}},
        // Stored values the game never writes count as none.
        {"0", 0.0, {1, 2, 3, 4, 5, 6, 7}},
        {"8", 0.99, {7, 6, 5, 4, 3, 2, 1}},
        {"card", 0.0, {1, 2, 3, 4, 5, 6, 7}},
        {"", 0.0, {1, 2, 3, 4, 5, 6, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last ? c.last : "none");
        const auto last = c.last ? std::optional<std::string>(c.last) : std::nullopt;
        EXPECT_EQ(GameMgrDifference::drawCardsOrder(last, constant(c.r)), c.order);
    }
    // With "4" stored, card 4 can come second.
    auto draws = std::make_shared<std::deque<double>>(std::deque<double>{0.0, 0.5});
    const auto order = GameMgrDifference::drawCardsOrder("4", [draws] {
        const double r = draws->empty() ? 0.0 : draws->front();
        if (!draws->empty()) {
            draws->pop_front();
        }
        return r;
    });
    EXPECT_EQ(order.front(), 1);
    EXPECT_EQ(order[1], 4);
}

TEST(GameMgrDifferenceRules, TheGoalGrowsFromThreeToSevenOverTheFirstEightCards)
{
    // For seven active differences the values fit 3 + round(4 * rate). The index is the number of
    // cards finished so far, and from 8 on the goal stays at 7.
    const int goals[] = {3, 4, 4, 5, 5, 6, 6, 7, 7, 7, 7};
    for (int k = 0; k < 11; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(game5::MyCard::goalFor(7, GameMgrDifference::progressRate(k)), goals[k]);
    }
    // Never more than the card's active differences.
    const struct {
        int active;
        double rate;
        // At rate 0.125 the goal is 3.5 rounded up to 4, while at 0.0625 it is 3.25 and stays 3.
        // The smaller cards show that the active count wins over the usual minimum of 3, down to 0
        // for a card without any.
        int goal;
    } cases[] = {{2, 0, 2}, {2, 1, 2}, {5, 1, 5}, {0, 0.5, 0}, {7, 0.125, 4}, {7, 0.0625, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.active);
        EXPECT_EQ(game5::MyCard::goalFor(c.active, c.rate), c.goal);
    }
    // Index round(r * (n - 1)) with halves going up: for three entries 0.24 gives 0.48 and so 0,
    // 0.25 gives 0.5 and so 1, and 0.75 gives 1.5 and so 2. A single entry is index 0 whatever the
    // draw.
    EXPECT_EQ(GameMgrDifference::pick(1, 0.99), 0);
    EXPECT_EQ(GameMgrDifference::pick(3, 0.24), 0);
    EXPECT_EQ(GameMgrDifference::pick(3, 0.25), 1);
    EXPECT_EQ(GameMgrDifference::pick(3, 0.75), 2);
}

TEST_F(GameMgrDifferenceTest, ContentReadyShowsTheFirstPairStillAndPaused)
{
    // The draw has to be fixed before the game is made ready, because the card order is drawn on
    // the way there. With "1" stored and draws of 0, card 2 comes first.
    fixRandom(0.0);
    auto game = readyGame("1");
    EXPECT_EQ(shell->hudType, "score_time_life");
    EXPECT_EQ(game->getDrawnCardsId().front(), 2);
    EXPECT_EQ(game->getCurCardId(), 2);
    EXPECT_TRUE(game->isPaused());
    EXPECT_EQ(game->modeName(), "Void");
    EXPECT_EQ(game->getLife(), 5);
    EXPECT_EQ(game->getCtrTime(), 30000);

    const auto left = game->getLeftCard();
    const auto right = game->getRightCard();
    ASSERT_TRUE(left && right && left->picture() && right->picture());
    EXPECT_EQ(left->picture()->desc()->id, "game5_card2");
    EXPECT_DOUBLE_EQ(left->x(), 301.35);
    EXPECT_DOUBLE_EQ(right->x(), 702.45);
    EXPECT_DOUBLE_EQ(right->y(), 359.45);
    EXPECT_EQ(left->modeName(), "Play") << "the first pair waits without its entrance";
    EXPECT_DOUBLE_EQ(left->picture()->y(), 0);
    EXPECT_EQ(right->goalNbDiffs(), 3);
    EXPECT_EQ(left->goalNbDiffs(), 3);
    // Both cards must hold the same active differences, since a find on one is also taken off the
    // other.
    EXPECT_EQ(left->getDiffs(), right->getDiffs());
    EXPECT_EQ(right->getDiffs().size(), 7u);

    ASSERT_TRUE(game->getJauge());
    EXPECT_EQ(game->getJauge()->desc()->id, "game5_jauge3");
    EXPECT_DOUBLE_EQ(game->getJauge()->x(), 50.25);
    EXPECT_EQ(litTokens(*game), 0);
    auto bg = std::dynamic_pointer_cast<AssetInstance>(shell->gameContainer->getChildAt(0));
    ASSERT_TRUE(bg);
    EXPECT_EQ(bg->desc()->id, "game5_bg");

    // Taps while paused do nothing.
    tap(diffPoint(*left, left->getDiffs().front()));
    t.tick(3);
    EXPECT_EQ(game->getCtrDiff(), 0);
    EXPECT_EQ(shell->ready, 1);
}

TEST_F(GameMgrDifferenceTest, ADifferenceFoundOnEitherCardIsCircledOnBothAndScores)
{
    auto game = readyGame();
    play(*game);
    EXPECT_EQ(game->modeName(), "Play");
    EXPECT_FALSE(device->isLocked());
    // The card is recorded as last played once play has begun on it.
    EXPECT_EQ(record->getKeyValue("lastPlayedCard"), std::to_string(game->getCurCardId()));

    const auto left = game->getLeftCard();
    const auto right = game->getRightCard();
    for (const bool onRight : {false, true}) {
        SCOPED_TRACE(onRight);
        // The front entry is read again in each round because a find removes it from the list. The
        // second round, on the right card, therefore looks for another difference.
        const int i = left->getDiffs().front();
        tap(diffPoint(onRight ? static_cast<game5::MyCard&>(*right) : *left, i));
        EXPECT_TRUE(circleShown(*left, "mcCirclesA", i));
        EXPECT_TRUE(circleShown(*right, "mcCirclesB", i));
        EXPECT_FALSE(circleShown(*left, "mcCirclesB", i));
        EXPECT_EQ(std::count(left->getDiffs().begin(), left->getDiffs().end(), i), 0);
        EXPECT_EQ(left->getDiffs(), right->getDiffs());
    }
    EXPECT_EQ(game->getCtrDiff(), 2);
    EXPECT_EQ(litTokens(*game), 2);
    // Each find is worth 50 points. The manager's score is checked at once, the HUD's counter only
    // after a further 60 ticks.
    EXPECT_EQ(game->getScoreValue(), 100);
    t.tick(60);
    EXPECT_EQ(shell->hud->getScoreCtr(), 100);
    EXPECT_EQ(game->getLife(), 5);
}

TEST_F(GameMgrDifferenceTest, AMissCostsALifeShowsTheErrorAndFreezesBothCardsUntilItsClipEnds)
{
    auto game = readyGame();
    play(*game);
    const auto left = game->getLeftCard();
    const auto right = game->getRightCard();
    const int found = left->getDiffs().front();
    tap(diffPoint(*left, found));

    // A found difference, tapped again, is an error; its circle stays.
    tap(diffPoint(*right, found));
    EXPECT_EQ(game->getLife(), 4);
    EXPECT_EQ(shell->hud->getLifeCtr(), 4);
    // Only the tapped card shows the error. The other one waits in Void, and both return to Play
    // together when the clip is over.
    EXPECT_EQ(right->modeName(), "ClickedError");
    EXPECT_EQ(left->modeName(), "Void");
    ASSERT_TRUE(right->getErrorAsset());
    EXPECT_TRUE(circleShown(*right, "mcCirclesB", found));

    // No tap counts meanwhile, on either card.
    tap(diffPoint(*left, left->getDiffs().front()));
    tap(missPoint(*left));
    EXPECT_EQ(game->getCtrDiff(), 1);
    EXPECT_EQ(game->getLife(), 4);

    // A pause does not stop the clip; the card looks at it again after the resume.
    game->switchPause(true);
    // These paused ticks are enough for the clip to run out, yet the mode stays ClickedError
    // because the card does not check it while paused. A single tick after the resume is then
    // enough to leave the error.
    t.tick(30);
    EXPECT_EQ(right->modeName(), "ClickedError");
    game->switchPause(false);
    t.tick();
    EXPECT_EQ(right->modeName(), "Play");
    EXPECT_EQ(left->modeName(), "Play");
    EXPECT_FALSE(right->getErrorAsset());

    // A tap outside both cards does nothing.
    tap({480, 600});
    EXPECT_EQ(game->getLife(), 4);
    EXPECT_EQ(left->modeName(), "Play");
}

TEST_F(GameMgrDifferenceTest, TheLastLifeEndsThePlayOnce)
{
    auto game = readyGame();
    play(*game);
    for (int lives = 5; lives > 0; --lives) {
        const auto left = game->getLeftCard();
        tap(missPoint(*left));
        // Taps are ignored while the error shows, so each round waits for Play before the next
        // miss. The last miss pauses the game instead, and without the second condition the loop
        // would run through all its 100 ticks.
        for (int i = 0; i < 100 && left->modeName() != "Play" && !game->isPaused(); ++i) {
            t.tick();
        }
    }
    EXPECT_EQ(game->getLife(), 0);
    EXPECT_EQ(shell->gameovers, 1);
    EXPECT_TRUE(game->isPaused());
    // A miss after the end must neither take the life count below 0 nor report a second game over.
    tap(missPoint(*game->getLeftCard()));
    t.tick(20);
    EXPECT_EQ(shell->gameovers, 1);
    EXPECT_EQ(game->getLife(), 0);
}

TEST_F(GameMgrDifferenceTest, AFinishedCardPulsesLeavesAndTheNextPairSlidesInBehindTheLock)
{
    auto game = readyGame();
    play(*game);
    const int firstId = game->getCurCardId();
    const auto oldLeft = game->getLeftCard();
    findGoal(*game);
    EXPECT_EQ(game->modeName(), "InterWait");
    EXPECT_EQ(game->getScoreValue(), 150);
    EXPECT_EQ(litTokens(*game), 3);
    EXPECT_EQ(oldLeft->modeName(), "FinalPulse");

    // The clock stands still from the goal on.
    const std::int32_t left = game->getCtrTime();
    // The pulse lasts 90 ticks, three periods of 30. It still runs after 89, and the next tick
    // starts the exit, which takes 25 ticks in the same way.
    t.tick(89);
    EXPECT_EQ(oldLeft->modeName(), "FinalPulse");
    EXPECT_NE(oldLeft->picture()->scaleX(), 1.0);
    t.tick();
    EXPECT_EQ(oldLeft->modeName(), "FinalLeave");
    EXPECT_NEAR(oldLeft->picture()->scaleX(), 1.0, 1e-9) << "three periods end at scale 1";
    t.tick(24);
    EXPECT_EQ(oldLeft->modeName(), "FinalLeave");
    t.tick();
    EXPECT_EQ(game->modeName(), "Void");
    EXPECT_FALSE(game->getLeftCard());
    EXPECT_TRUE(device->isLocked());
    // The finished card's asset is given up at the end of the exit, before the next pair is shown.
    EXPECT_FALSE(isAllocated("game5_card" + std::to_string(firstId)));
    EXPECT_EQ(game->getCurCardInd(), 1);
    EXPECT_EQ(game->getCurNbCardsProg(), 1);
    ASSERT_TRUE(game->getJauge()) << "the old gauge stays until the new one replaces it";

    ASSERT_TRUE(runUntilMode(*game, "InterWait"));
    const auto newLeft = game->getLeftCard();
    ASSERT_TRUE(newLeft);
    EXPECT_EQ(game->getCurCardId(), game->getDrawnCardsId()[1]);
    EXPECT_EQ(newLeft->modeName(), "InitTrans");
    // One finished card gives a rate that lifts the goal from 3 to 4, and the gauge is changed for
    // the one with as many tokens.
    EXPECT_EQ(game->getRightCard()->goalNbDiffs(), 4);
    EXPECT_EQ(game->getJauge()->desc()->id, "game5_jauge4");
    int ticks = 0;
    while (game->modeName() != "Play" && ticks < 100) {
        t.tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 18);
    EXPECT_DOUBLE_EQ(newLeft->picture()->y(), 0);
    EXPECT_FALSE(device->isLocked());
    EXPECT_EQ(record->getKeyValue("lastPlayedCard"), std::to_string(game->getCurCardId()));
    EXPECT_EQ(game->getCtrTime(), left);
}

TEST_F(GameMgrDifferenceTest, TheNinthCardAsksForSevenAndTheOrderComesAgain)
{
    auto game = readyGame(std::nullopt, 2);
    play(*game);
    std::vector<int> goals;
    for (int card = 0; card < 9; ++card) {
        ASSERT_TRUE(runUntilMode(*game, "Play"));
        goals.push_back(game->getRightCard()->goalNbDiffs());
        // After the seventh card the index goes back to 0 and the same order is used again. The
        // goal follows the number of finished cards instead, so it keeps growing through the
        // eighth.
        EXPECT_EQ(game->getCurCardId(), game->getDrawnCardsId()[static_cast<std::size_t>(card % 7)]);
        findGoal(*game);
    }
    EXPECT_EQ(goals, (std::vector<int>{3, 4, 4, 5, 5, 6, 6, 7, 7}));
    EXPECT_EQ(shell->gameovers, 0);
}

TEST_F(GameMgrDifferenceTest, PlayAgainStartsTheSameFirstCardWithItsEntranceAndTheGoalAtThree)
{
    auto game = readyGame(std::nullopt, 1);
    play(*game);
    const int firstId = game->getCurCardId();
    findGoal(*game);
    ASSERT_TRUE(runUntilMode(*game, "Play"));
    // A miss on the second card leaves a lost life, a score and a moved card index for the reset
    // to undo.
    tap(missPoint(*game->getLeftCard()));
    t.tick(5);

    game->reset();
    EXPECT_TRUE(game->isPaused());
    EXPECT_TRUE(device->isLocked());
    EXPECT_EQ(game->getScoreValue(), 0);
    EXPECT_EQ(game->getLife(), 5);
    EXPECT_EQ(shell->hud->getLifeCtr(), 5);
    EXPECT_EQ(shell->hud->getScoreCtr(), 0);
    // One star gives a play of 60000 ms, against 30000 ms with none.
    EXPECT_EQ(game->getCtrTime(), 60000);
    EXPECT_EQ(game->getCurCardInd(), 0);
    t.tick(10);
    ASSERT_TRUE(game->getLeftCard());
    EXPECT_EQ(game->getCurCardId(), firstId);
    EXPECT_EQ(game->getRightCard()->goalNbDiffs(), 3);
    EXPECT_EQ(game->getLeftCard()->modeName(), "InitTrans");
    EXPECT_DOUBLE_EQ(game->getLeftCard()->picture()->y(), 1000) << "paused: the entrance waits for startGame";

    play(*game);
    EXPECT_TRUE(device->isLocked());
    EXPECT_EQ(game->modeName(), "InterWait");
    ASSERT_TRUE(runUntilMode(*game, "Play", 30));
    EXPECT_FALSE(device->isLocked());
    // A reset prepares the pair again without telling the shell a second time that the game is
    // ready.
    EXPECT_EQ(shell->ready, 1);
}

TEST_F(GameMgrDifferenceTest, AReleaseWhilePausedMakesNoClickButAPressHeldAcrossAResumeDoes)
{
    auto game = readyGame();
    play(*game);
    const auto left = game->getLeftCard();
    const pf::Point at = diffPoint(*left, left->getDiffs().front());

    game->switchPause(true);
    t.stage().pointer().press(at);
    t.stage().pointer().release(at);
    t.tick();
    game->switchPause(false);
    t.tick(2);
    EXPECT_EQ(game->getCtrDiff(), 0);

    // Here only the press falls in the pause. The resume clears the pressed state, but the release
    // still makes the click, so a click does not depend on that state.
    game->switchPause(true);
    t.stage().pointer().press(at);
    t.tick();
    game->switchPause(false);
    t.tick();
    EXPECT_FALSE(game->getIsControlDown()) << "the resume clears the press";
    t.stage().pointer().release(at);
    t.tick();
    EXPECT_EQ(game->getCtrDiff(), 1);
}

TEST_F(GameMgrDifferenceTest, DestroyLeavesTheContainerEmptyAndNothingRunsAfterIt)
{
    // The second round destroys the game in Void, after the first pair has gone and before the
    // next is shown, so a load may still be under way.
    for (const bool duringLoad : {false, true}) {
        SCOPED_TRACE(duringLoad);
        auto game = readyGame();
        play(*game);
        const int id = game->getCurCardId();
        if (duringLoad) {
            findGoal(*game);
            ASSERT_TRUE(runUntilMode(*game, "Void"));
        }
        const std::size_t before = pf::DisplayObject::liveCount();
        shell->killGame();
        EXPECT_EQ(shell->gameContainer->numChildren(), 0);
        EXPECT_LT(pf::DisplayObject::liveCount(), before);
        // During the load the record still names the finished card, because the next one is
        // written only when its play begins.
        EXPECT_EQ(record->getKeyValue("lastPlayedCard"), std::to_string(id));
        // The test still holds the game, so a late load or timer could reach it and put something
        // back in the container during these ticks.
        for (int i = 0; i < 40; ++i) {
            t.tick();
        }
        EXPECT_EQ(shell->gameContainer->numChildren(), 0);
        EXPECT_FALSE(game->getLeftCard());
        EXPECT_FALSE(isAllocated("game5_bg"));
        for (int card = 1; card <= 7; ++card) {
            EXPECT_FALSE(isAllocated("game5_card" + std::to_string(card))) << card;
            EXPECT_FALSE(isLoaded("game5_card" + std::to_string(card) + ".movie")) << card;
        }
        EXPECT_FALSE(isLoaded("game5.movie"));
        EXPECT_EQ(shell->gameovers, 0);
        shell->game.reset();
        // readyGame waits only while this is 0 and then expects exactly 1, so the next round needs
        // it cleared.
        shell->ready = 0;
    }
}

TEST_F(GameMgrDifferenceTest, AMissInTheTickThatEndsTheClockTakesNoLife)
{
    auto game = readyGame();
    play(*game);
    // The clock jumps past the 30000 ms of the play, and tap runs the next tick, so the end of
    // time and the miss meet in one tick. The time must be handled first for the life to stay.
    t.clock().advance(pf::fromMilliseconds(40000));
    tap(missPoint(*game->getLeftCard()));
    EXPECT_EQ(game->getCtrTime(), 0);
    EXPECT_EQ(shell->gameovers, 1);
    EXPECT_EQ(game->getLife(), 5);
}

TEST_F(GameMgrDifferenceTest, AMissingGaugeShowsNoneWithAWarning)
{
    // The first goal is 3, so a catalogue whose gauges start at 4 has none for the first pair.
    useCatalogueWith("<id>#GAME5_JAUGE#</id><value>3..7</value>", "<id>#GAME5_JAUGE#</id><value>4..7</value>");
    // The log has to be captured before the game is made ready, since the warning comes while the
    // first pair is set up.
    gametest::LogLines log;
    auto game = readyGame();
    EXPECT_EQ(game->getRightCard()->goalNbDiffs(), 3);
    EXPECT_FALSE(game->getJauge());
    const auto warnings = log.at(pf::Level::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("pas de jauge game5_jauge3"), std::string::npos) << warnings[0];
    play(*game);
    tap(diffPoint(*game->getLeftCard(), game->getLeftCard()->getDiffs().front()));
    EXPECT_EQ(game->getCtrDiff(), 1) << "a difference is found without a gauge";
}

TEST_F(GameMgrDifferenceTest, TheClockEndsThePlayOnceAndPausedTimeNeverCounts)
{
    auto game = readyGame();
    play(*game);
    t.advance(1000);
    const std::int32_t afterOne = game->getCtrTime();
    EXPECT_NEAR(afterOne, 29000, 40);
    game->switchPause(true);
    t.advance(5000);
    EXPECT_EQ(game->getCtrTime(), afterOne);
    game->switchPause(false);
    // The jump is longer than the roughly 29000 ms left, which shows that the time stops at 0 and
    // does not go negative.
    t.clock().advance(pf::fromMilliseconds(40000));
    t.tick();
    EXPECT_EQ(game->getCtrTime(), 0);
    EXPECT_EQ(shell->gameovers, 1);
    t.tick(10);
    EXPECT_EQ(shell->gameovers, 1);
}

} // namespace
