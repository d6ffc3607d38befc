/*
 * Tests the turn rules and the played course of the memory game. The GameMgrMemoireRules tests
 * call static functions of GameMgrMemoire with hand-made numbers, while the fixture tests drive a
 * whole game through MemoireWorld: they advance frames, press the pointer on cards and read the
 * result from the manager, the HUD and the shell. A turn passes through ShipAppear, WaitPlanet,
 * Planet, ShowCards, WaitCardChoice, WaitNext and TransNext, with Void before play and End after a
 * game over. Several tests fix the random source at 0, so exact kinds and slots can be expected;
 * the order of ticks and taps matters because modes, clock and score advance by frames.
 */
#include "app/game/game8/GameMgrMemoire.hpp"

#include "app/game/game8/MyCard.hpp"
#include "app/game/game8/MyShip.hpp"
#include "framework/assets/AssetDesc.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "platform/movie/MovieClip.hpp"
#include "tests/app/game/frame/LogLines.hpp"
#include "tests/app/game/game8/MemoireTestWorld.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using memoiretest::MemoireWorld;

// Adds nothing to MemoireWorld; the derived class gives these tests a suite name of their own,
// apart from the choice tests that share the same world.
class GameMgrMemoireTest : public MemoireWorld {};

// Makes a random source that replays the given values in order and then returns 0.5 for every
// later call. The queue sits behind a shared_ptr because std::function copies its target: copies
// of the source keep drawing from one queue instead of each restarting at the first value.
std::function<double()> sequence(std::vector<double> values)
{
    auto queue = std::make_shared<std::deque<double>>(values.begin(), values.end());
    return [queue] {
        if (queue->empty()) {
            return 0.5;
        }
        const double r = queue->front();
        queue->pop_front();
        return r;
    };
}

TEST(GameMgrMemoireRules, TurnTableAndSpeedScore)
{
    // The table has eight rows, 0 to 7. A later turn such as 40 gets the last row again, so a play
    // can go on without end at one decoy and formation 4.
    const struct {
        int turn;
        int same;
        int formation;
    } turns[] = {{0, 2, 3}, {1, 1, 3}, {2, 1, 3}, {3, 0, 3}, {4, 0, 3}, {5, 2, 4}, {6, 2, 4}, {7, 1, 4}, {40, 1, 4}};
    for (const auto& c : turns) {
        SCOPED_TRACE(c.turn);
        const auto row = GameMgrMemoire::getGameConfig(c.turn);
        EXPECT_EQ(row.nbCardsSame, c.same);
        EXPECT_EQ(row.shipsModel, c.formation);
        EXPECT_EQ(row.cardsModel, 3);
    }

    // The points fit a straight fall from 250 at 30 frames to 125 at 180, rounded to the nearest 5
    // and held flat outside that range. For 34 frames, 250 - 125 * 4 / 150 is 246.7, which gives
    // 245; 33 frames gives 247.5, which still rounds up to 250. The pair 33 and 34 therefore pins
    // the first step.
    const struct {
        int frames;
        int points;
    } scores[] = {{1, 250},  {30, 250},  {33, 250},  {34, 245},  {36, 245},
                  {90, 200}, {150, 150}, {179, 125}, {180, 125}, {1000, 125}};
    for (const auto& c : scores) {
        SCOPED_TRACE(c.frames);
        EXPECT_EQ(GameMgrMemoire::getSuccessScore(c.frames), c.points);
    }
}

TEST(GameMgrMemoireRules, CardKindsHoldTheMysteryTheDecoysAndAbsentKinds)
{
    const std::vector<int> formation{4, 7, 9, 11};
    const std::vector<int> shown{7, 9, 11};
    // In each case the mystery takes one card, decoys from the shown ships come next, and absent
    // kinds fill what is left. Asking for two decoys in four slots leaves one absent kind; asking
    // for five is capped at the three ships shown, which already fills the row.
    const struct {
        const char* name;
        int same;
        int slots;
        std::size_t fromScreen;
    } cases[] = {
        {"two decoys on screen", 2, 4, 2},
        {"one decoy on screen", 1, 4, 1},
        {"every decoy absent", 0, 4, 0},
        {"more decoys asked than ships shown", 5, 4, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The values reach both ends and an inner point of a list. Eight kinds are absent from
        // this formation, so 0.0 takes index 0, 0.3 takes round(2.1) = 2 and 0.99 takes
        // round(6.93) = 7, the last valid index.
        for (const double r : {0.0, 0.3, 0.99}) {
            const auto kinds = GameMgrMemoire::getCardKinds(4, shown, formation, c.same, c.slots, [r] { return r; });
            ASSERT_EQ(kinds.size(), static_cast<std::size_t>(c.slots));
            EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 4), 1);
            EXPECT_EQ(std::set<int>(kinds.begin(), kinds.end()).size(), kinds.size()) << "no kind twice";
            const auto onScreen = std::count_if(kinds.begin(), kinds.end(), [&](int kind) {
                return std::find(shown.begin(), shown.end(), kind) != shown.end();
            });
            EXPECT_EQ(static_cast<std::size_t>(onScreen), c.fromScreen);
            for (const int kind : kinds) {
                EXPECT_TRUE(kind >= 1 && kind <= GameMgrMemoire::NB_SHIPS);
            }
        }
    }

    // Turn by turn on a formation of five: turns 3 and 4 show no decoy from the screen, 0, 5 and 6 two, the rest one.
    for (int turn = 0; turn <= 8; ++turn) {
        SCOPED_TRACE(turn);
        const int same = GameMgrMemoire::getGameConfig(turn).nbCardsSame;
        // Kind 1 is the mystery and 2 to 5 are on screen, so any card in 2 to 5 is a decoy and any
        // card above 5 is an absent kind. Counting the range 2 to 5 is enough to read the number
        // of decoys back from the row.
        const auto kinds = GameMgrMemoire::getCardKinds(1, {2, 3, 4, 5}, {1, 2, 3, 4, 5}, same, 4, [] { return 0.7; });
        EXPECT_EQ(std::count_if(kinds.begin(), kinds.end(), [](int kind) { return kind >= 2 && kind <= 5; }),
                  turn == 3 || turn == 4                ? 0
                  : turn == 0 || turn == 5 || turn == 6 ? 2
                                                        : 1);
    }

    // Draws never come from an empty list: too few kinds left gives fewer cards, no mystery gives none of it.
    std::vector<int> all(12);
    for (int i = 0; i < 12; ++i) {
        all[static_cast<std::size_t>(i)] = i + 1;
    }
    // With all twelve kinds in the formation there is no absent kind to draw: the mystery and the
    // decoys 2 and 3 make three cards although eight slots were asked for.
    EXPECT_EQ(GameMgrMemoire::getCardKinds(1, {2, 3}, all, 2, 8, [] { return 0.5; }).size(), 3u);
    // A mystery of -1 means there is none. With no ship shown and no kind absent either, nothing
    // can be dealt; the next call empties the formation as well, which makes all twelve kinds
    // absent and fills the four slots.
    EXPECT_TRUE(GameMgrMemoire::getCardKinds(-1, {}, all, 2, 4, [] { return 0.5; }).empty());
    EXPECT_EQ(GameMgrMemoire::getCardKinds(-1, {}, {}, 0, 4, [] { return 0.5; }).size(), 4u);
    // Zero slots gives an empty row even though a mystery exists, so the mystery is not added
    // beyond the slot count.
    EXPECT_TRUE(GameMgrMemoire::getCardKinds(3, {1}, {1, 3}, 1, 0, [] { return 0.5; }).empty());

    // A pick takes index round(r * (n - 1)): with r = 0.4 out of [1, 2, 3] the middle one.
    const auto picked =
        GameMgrMemoire::getCardKinds(-1, {}, {4, 5, 6, 7, 8, 9, 10, 11, 12}, 0, 1, sequence({0.4, 0.0}));
    EXPECT_EQ(picked, std::vector<int>{2});
}

TEST(GameMgrMemoireRules, ATurnRowNeedsShipsAndCardsForTheMysteryTheDecoysAndTheAbsentKinds)
{
    // The fields are decoys, ship formation and card row, in that order: two decoys on
    // game8_model3 with game8_model_picto5. The model numbers come back in the fault texts, so
    // swapping two fields would show there.
    const GameMgrMemoire::GameConfig twoDecoys{2, 3, 5};
    const struct {
        int ships;
        int slots;
        std::string fault;
    } cases[] = {
        {3, 3, ""},
        {12, 3, ""},
        {3, 11, ""},
        {2, 3, "game8_model3 : 2 vaisseaux, il en faut de 3 a 12"},
        {0, 0, "game8_model3 : 0 vaisseaux, il en faut de 3 a 12"},
        {13, 3, "game8_model3 : 13 vaisseaux, il en faut de 3 a 12"},
        {3, 2, "game8_model_picto5 : 2 cartes, il en faut au moins 3"},
        {3, 12, ""},
        {3, 13, "game8_model_picto5 : 13 cartes pour 9 sortes absentes de game8_model3"},
        {12, 4, "game8_model_picto5 : 4 cartes pour 0 sortes absentes de game8_model3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GameMgrMemoire::turnFault(twoDecoys, c.ships, c.slots), c.fault) << c.ships << " " << c.slots;
    }
}

TEST_F(GameMgrMemoireTest, ContentReadyBuildsTheFirstTurnPaused)
{
    auto game = readyGame();
    EXPECT_EQ(shell->hudType, "score_time_life");
    EXPECT_EQ(game->gameId(), "8");
    EXPECT_TRUE(game->isPaused());
    EXPECT_EQ(game->modeName(), "Void");
    EXPECT_EQ(hud->getTimeCtr(), 30);
    EXPECT_EQ(game->getLife(), 5);

    // Background first, then the ships', the cards' and the planet's layers.
    const auto& box = shell->gameContainer;
    ASSERT_EQ(box->numChildren(), 4);
    auto bg = std::dynamic_pointer_cast<AssetInstance>(box->getChildAt(0));
    ASSERT_TRUE(bg);
    EXPECT_EQ(bg->desc()->id, "game8_bg");
    EXPECT_DOUBLE_EQ(bg->x(), -88);
    EXPECT_DOUBLE_EQ(bg->y(), -40);
    EXPECT_EQ(box->getChildAt(1), game->getZoneShips());
    EXPECT_EQ(box->getChildAt(2), game->getZoneCards());
    EXPECT_EQ(box->getChildAt(3), game->getZonePlanet());

    // Turn 0: formation 3, four ships of distinct kinds, one of them the mystery, none shown yet.
    EXPECT_EQ(game->getShipsModelAssetName(), "game8_model3");
    EXPECT_EQ(game->getCardsModelAssetName(), "game8_model_picto3");
    EXPECT_EQ(game->getNbCardsSame(), 2);
    const auto& ships = game->getShips();
    ASSERT_EQ(ships.size(), 4u);
    std::set<int> kinds;
    int mysteries = 0;
    for (const auto& ship : ships) {
        kinds.insert(ship->initialDraw());
        // A negative next draw marks the ship that will vanish; each other ship must come back
        // with the kind it first had. Exactly one mystery is allowed, otherwise a row could hold
        // no right answer or several.
        mysteries += ship->nextDraw() < 0 ? 1 : 0;
        if (ship->nextDraw() >= 0) {
            EXPECT_EQ(ship->nextDraw(), ship->initialDraw());
        }
        EXPECT_FALSE(ship->picture());
    }
    EXPECT_EQ(kinds.size(), 4u);
    EXPECT_EQ(mysteries, 1);
    EXPECT_TRUE(game->isMysteryItem(game->getMysteryShipInitialDraw()));

    // Paused: nothing runs, the clock included.
    t.tick(30);
    EXPECT_EQ(game->getCtrTime(), 30000);
    EXPECT_EQ(game->modeName(), "Void");
}

TEST_F(GameMgrMemoireTest, ATurnFromTheFlyInToARightAnswer)
{
    fixRandom(0);
    auto game = startPlay();
    ASSERT_EQ(game->modeName(), "ShipAppear");
    // With every pick on the first element: kinds 1 to 4 in slot order, the mystery the ship of slot 0.
    const auto ships = game->getShips();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ships[static_cast<std::size_t>(i)]->initialDraw(), i + 1);
    }
    EXPECT_EQ(game->getMysteryShipInitialDraw(), 1);

    ASSERT_TRUE(runUntilMode(*game, "WaitPlanet"));
    for (std::size_t i = 0; i < ships.size(); ++i) {
        EXPECT_DOUBLE_EQ(ships[i]->x(), game->getShipModelPosition(static_cast<int>(i)).x);
        EXPECT_EQ(ships[i]->modeName(), "Wait");
    }
    // The planet comes on the (31 + 30 * 4)th frame of the wait, at the right of the visible rectangle.
    t.tick(150);
    // 31 + 30 * 4 is 151, one term growing with the four ships. After 150 ticks the wait must
    // still hold, and the single tick that follows must change the mode, which pins the exact
    // frame.
    EXPECT_EQ(game->modeName(), "WaitPlanet");
    t.tick();
    ASSERT_EQ(game->modeName(), "Planet");
    const auto planet = game->getPlanet();
    ASSERT_TRUE(planet);
    // Half the planet's width is added to the right edge, so a picture drawn around its centre
    // starts just outside the visible rectangle and enters without a jump.
    EXPECT_DOUBLE_EQ(planet->x(), device->mobileFullscreenRect().right() + planet->width() / 2);
    EXPECT_EQ(planet->parent(), game->getZonePlanet().get());

    // As it passes, the mystery ship turns into the mark, the others show their own picture again.
    ASSERT_TRUE(runUntilMode(*game, "ShowCards"));
    EXPECT_FALSE(game->getPlanet());
    EXPECT_TRUE(ships[0]->isMystery());
    for (std::size_t i = 1; i < ships.size(); ++i) {
        ASSERT_TRUE(ships[i]->picture());
        EXPECT_EQ(ships[i]->picture()->desc()->id, "game8_ship" + std::to_string(i + 1));
    }

    // The row: the vanished kind, two decoys still on screen (2, 3) and an absent kind (5).
    const auto& cards = game->getCards();
    ASSERT_EQ(cards.size(), 4u);
    std::vector<int> dealt;
    for (const auto& card : cards) {
        dealt.push_back(card->kind());
    }
    // Follows from picking index 0 each time: the mystery 1, then the first two shown ships, 2 and
    // 3, then the first kind outside the formation of 1 to 4, which is 5.
    EXPECT_EQ(dealt, (std::vector<int>{1, 2, 3, 5}));

    ASSERT_TRUE(runUntilMode(*game, "WaitCardChoice", 40));
    auto row = std::dynamic_pointer_cast<pf::MovieClip>(game->getCardsModel()->content());
    ASSERT_TRUE(row);
    // The choice opens only once the row's opening animation has reached its last frame and
    // stopped, so cards are not judged while they are still moving.
    EXPECT_EQ(row->currentFrame(), row->totalFrames());
    EXPECT_FALSE(row->isPlaying());
    // The cards stay in their slots through the opening.
    for (std::size_t i = 0; i < cards.size(); ++i) {
        EXPECT_EQ(cards[i]->picture()->parent()->name(), "mcPicto" + std::to_string(i));
    }

    // A right answer on the first frame of the choice scores 250; the clock does not run on that frame.
    const int timeBefore = game->getCtrTime();
    const auto right = cardOf(*game, true);
    ASSERT_TRUE(right);
    tapCard(*right);
    EXPECT_EQ(game->modeName(), "WaitNext");
    EXPECT_EQ(game->getCtrTime(), timeBefore);
    EXPECT_EQ(game->getScoreValue(), 250);
    EXPECT_EQ(hud->getScoreCtr(), 250);
    EXPECT_TRUE(right->getHighlightAsset());
    EXPECT_EQ(game->getLife(), 5);

    // 100 frames of wait, then a 15-frame fade, whose last frame starts turn 1.
    t.tick(100);
    EXPECT_EQ(game->modeName(), "WaitNext");
    t.tick();
    EXPECT_EQ(game->modeName(), "TransNext");
    t.tick();
    // Alpha falls by 1/15 a frame: 14/15 after the first fade frame and 1/15 after the fourteenth.
    // The fifteenth does not leave the layers at 0 but starts the next turn, which must put alpha
    // back to 1 or the new ships would be invisible.
    EXPECT_DOUBLE_EQ(game->getZoneShips()->alpha(), 14.0 / 15);
    EXPECT_DOUBLE_EQ(game->getZoneCards()->alpha(), 14.0 / 15);
    t.tick(13);
    EXPECT_DOUBLE_EQ(game->getZoneCards()->alpha(), 1.0 / 15);
    t.tick();
    EXPECT_EQ(game->modeName(), "ShipAppear");
    EXPECT_EQ(game->getIConfig(), 1);
    EXPECT_EQ(game->getNbCardsSame(), 1);
    EXPECT_DOUBLE_EQ(game->getZoneShips()->alpha(), 1);
    EXPECT_TRUE(game->getCards().empty());
    EXPECT_EQ(game->getZoneCards()->numChildren(), 0);
    EXPECT_EQ(game->getShips().size(), 4u);
    EXPECT_NE(game->getShips()[0], ships[0]);
    EXPECT_EQ(shell->gameovers, 0);
}

// Turn 0 with every pick on the first element: kinds 1 to 4, the mystery kind 1, the row 1, 2, 3, 5.
class GameMgrMemoireChoiceTest : public MemoireWorld {
protected:
    // Plays turn 0 up to the frame where the cards can be tapped. It checks with EXPECT rather
    // than ASSERT because a fatal googletest assertion returns without a value and cannot be used
    // in a function that returns the game.
    std::shared_ptr<GameMgrMemoire> playToChoice(int stars = 0)
    {
        fixRandom(0);
        auto game = startPlay(stars);
        EXPECT_TRUE(runUntilMode(*game, "WaitCardChoice"));
        return game;
    }
    // Slots count from 0 in the order dealt, so slot 0 is the right answer here and slots 1 to 3
    // are wrong. The use of at() makes a row that is too short throw instead of reading past its
    // end.
    std::shared_ptr<game8::MyCard> card(const GameMgrMemoire& game, int slot) const
    {
        return game.getCards().at(static_cast<std::size_t>(slot));
    }
};

TEST_F(GameMgrMemoireChoiceTest, AWrongAnswerCostsALifeMarksTheCardAndTheChoiceGoesOn)
{
    auto game = playToChoice();
    // A tap between two cards judges nothing: the template's exact shape is the hit zone.
    ASSERT_TRUE(card(*game, 0)->picture()->template_);
    const pf::Point a = cardCentre(*card(*game, 0));
    const pf::Point b = cardCentre(*card(*game, 1));
    // The point is halfway between the centres of two neighbouring cards, and the press is held
    // for ten frames so that several judgements would have had the chance to hit one of them.
    t.stage().pointer().press({(a.x + b.x) / 2, a.y});
    t.tick(10);
    t.stage().pointer().release({(a.x + b.x) / 2, a.y});
    EXPECT_FALSE(card(*game, 0)->isJudged());
    EXPECT_FALSE(card(*game, 1)->isJudged());
    const auto wrong = card(*game, 1);
    ASSERT_FALSE(game->isMysteryItem(wrong->kind()));
    const int timeBefore = game->getCtrTime();
    tapCard(*wrong);
    EXPECT_EQ(game->getLife(), 4);
    EXPECT_EQ(hud->getLifeCtr(), 4);
    EXPECT_TRUE(wrong->getErrorAsset());
    EXPECT_EQ(game->modeName(), "WaitCardChoice");
    EXPECT_LT(game->getCtrTime(), timeBefore) << "the clock runs on a wrong answer's frame";

    // A card already judged ignores later taps.
    tapCard(*wrong);
    EXPECT_EQ(game->getLife(), 4);

    tapCard(*card(*game, 3));
    EXPECT_EQ(game->getLife(), 3);
    // Wrong answers do not reset the count: the right one comes on the 53rd frame of the choice.
    t.tick(40);
    tapCard(*card(*game, 0));
    // The 53rd frame scores 230 by the falling scale: 250 - 125 * 23 / 150 is 230.8, nearest to
    // 230. A count restarted by the last wrong answer would be lower and would give more points.
    EXPECT_EQ(game->getScoreValue(), GameMgrMemoire::getSuccessScore(53));
    EXPECT_EQ(game->getScoreValue(), 230);
    EXPECT_EQ(hud->getScoreCtr(), 230);
    EXPECT_EQ(shell->gameovers, 0);
}

TEST_F(GameMgrMemoireChoiceTest, APressHeldWhenTheChoiceOpensDoesNotCount)
{
    fixRandom(0);
    auto game = startPlay();
    ASSERT_TRUE(runUntilMode(*game, "ShowCards"));
    const auto right = card(*game, 0);
    // Pressed while the cards are still opening, and on the right card, so a press that wrongly
    // counted would be seen at once as a judged card and a change of mode.
    t.stage().pointer().press(cardCentre(*right));
    ASSERT_TRUE(runUntilMode(*game, "WaitCardChoice", 40));
    t.tick(20);
    EXPECT_FALSE(right->isJudged());
    EXPECT_EQ(game->modeName(), "WaitCardChoice");
    t.stage().pointer().release(cardCentre(*right));
    // A fresh press on the same card is accepted, which shows that the earlier press was ignored
    // and not the card disabled.
    tapCard(*right);
    EXPECT_TRUE(right->isJudged());
    EXPECT_EQ(game->modeName(), "WaitNext");
}

TEST_F(GameMgrMemoireChoiceTest, APressDraggedAcrossTheRowJudgesEachCardOnceUntilARightAnswer)
{
    auto game = playToChoice();
    t.stage().pointer().press(cardCentre(*card(*game, 3)));
    t.tick();
    EXPECT_EQ(game->getLife(), 4);
    t.stage().pointer().move(cardCentre(*card(*game, 2)));
    t.tick();
    EXPECT_EQ(game->getLife(), 3);
    // Coming back to card 3 under the same press costs nothing, since a judged card is not judged
    // twice. Life stays at 3 after the two wrong cards.
    t.stage().pointer().move(cardCentre(*card(*game, 3)));
    t.tick();
    EXPECT_EQ(game->getLife(), 3);
    t.stage().pointer().move(cardCentre(*card(*game, 0)));
    t.tick();
    EXPECT_EQ(game->modeName(), "WaitNext");
    // The pointer is still down and passes over an unjudged card, but the right answer has already
    // left WaitCardChoice, so the rest of the drag has no effect.
    t.stage().pointer().move(cardCentre(*card(*game, 1)));
    t.tick(3);
    EXPECT_FALSE(card(*game, 1)->isJudged());
    EXPECT_EQ(game->getLife(), 3);
}

TEST_F(GameMgrMemoireChoiceTest, TheLastLifeLostOnAWrongAnswerEndsThePlayOnce)
{
    auto game = playToChoice(1);
    // A row of four has one right card and each card is judged once, so a turn can cost at most
    // three lives. Losing all five takes two turns: three here, leaving 2, then two more in the
    // next turn.
    for (const int slot : {1, 2, 3}) {
        tapCard(*card(*game, slot));
    }
    tapCard(*card(*game, 0));
    ASSERT_EQ(game->getLife(), 2);
    ASSERT_TRUE(runUntilMode(*game, "WaitCardChoice"));
    // Holds the wrong cards of the second turn, whose slots are looked up by kind. Three are
    // needed: two to lose the last lives and a third, still unjudged, to press after the game
    // over.
    std::vector<std::shared_ptr<game8::MyCard>> wrong;
    for (const auto& c : game->getCards()) {
        if (!game->isMysteryItem(c->kind())) {
            wrong.push_back(c);
        }
    }
    ASSERT_GE(wrong.size(), 3u);
    tapCard(*wrong[0]);
    EXPECT_EQ(shell->gameovers, 0);
    tapCard(*wrong[1]);
    EXPECT_EQ(game->getLife(), 0);
    EXPECT_EQ(hud->getLifeCtr(), 0);
    EXPECT_EQ(shell->gameovers, 1);
    EXPECT_EQ(game->modeName(), "End");
    EXPECT_TRUE(game->isPaused()) << "the game over pauses the game";

    // Resumed in End: the ships float, no card is judged, the clock stands.
    game->switchPause(false);
    const int time = game->getCtrTime();
    const auto& ship = game->getShips().back();
    // Collects the distinct heights of one ship over 30 frames. More than five different values
    // show that it still moves, while the pointer held on a wrong card must not change life or the
    // number of game overs.
    std::set<double> heights;
    t.stage().pointer().press(cardCentre(*wrong[2]));
    for (int i = 0; i < 30; ++i) {
        t.tick();
        heights.insert(ship->picture()->y());
    }
    EXPECT_GT(heights.size(), 5u);
    EXPECT_FALSE(wrong[2]->isJudged());
    EXPECT_EQ(game->getCtrTime(), time);
    EXPECT_EQ(game->getLife(), 0);
    EXPECT_EQ(shell->gameovers, 1);
}

TEST_F(GameMgrMemoireTest, PauseFreezesTheTurnAndPausedTimeNeverCounts)
{
    fixRandom(0);
    auto game = startPlay();
    t.tick(40);
    // Slot 0 holds the mystery when the random source is fixed at 0. This ship therefore serves
    // twice: for its position in flight and, later, for the mark that replaces its picture.
    const auto ship = game->getShips()[0];
    const double x = ship->x();
    const int time = game->getCtrTime();
    const int ctr = game->getCtrMode();

    game->switchPause(true);
    t.tick(300);
    EXPECT_DOUBLE_EQ(ship->x(), x);
    EXPECT_EQ(game->getCtrTime(), time);
    EXPECT_EQ(game->getCtrMode(), ctr);
    // The HUD shows whole seconds rounded up, so 28 001 ms reads as 29 and 0 appears only when no
    // time is left.
    EXPECT_EQ(hud->getTimeCtr(), (time + 999) / 1000);

    // The first frame after the resume passes only the time since the resume.
    game->switchPause(false);
    t.tick();
    // At most 34 ms may go, about one frame, so none of the 300 paused frames is charged to the
    // player. The strict upper bound on the next line checks that the clock does start again.
    EXPECT_GE(game->getCtrTime(), time - 34);
    EXPECT_LT(game->getCtrTime(), time);
    EXPECT_NE(ship->x(), x);

    // Pausing stops the row's opening and the mystery mark; resuming plays them again; a press held across the
    // pause does not count.
    ASSERT_TRUE(runUntilMode(*game, "ShowCards"));
    t.tick();
    auto row = std::dynamic_pointer_cast<pf::MovieClip>(game->getCardsModel()->content());
    auto mark = std::dynamic_pointer_cast<pf::MovieClip>(ship->picture()->content());
    ASSERT_TRUE(row && mark);
    EXPECT_TRUE(row->isPlaying());
    EXPECT_TRUE(mark->isPlaying());
    game->switchPause(true);
    EXPECT_FALSE(row->isPlaying());
    EXPECT_FALSE(mark->isPlaying());
    const int frame = row->currentFrame();
    t.tick(10);
    EXPECT_EQ(row->currentFrame(), frame);
    game->switchPause(false);
    EXPECT_TRUE(row->isPlaying());
    EXPECT_TRUE(mark->isPlaying());

    ASSERT_TRUE(runUntilMode(*game, "WaitCardChoice", 40));
    // The pointer stays down through both pause calls, so after the resume it is an old press. If
    // it counted, this right card would be judged within the next three frames.
    t.stage().pointer().press(cardCentre(*game->getCards()[0]));
    game->switchPause(true);
    game->switchPause(false);
    t.tick(3);
    EXPECT_FALSE(game->getCards()[0]->isJudged());
    EXPECT_FALSE(row->isPlaying()) << "a row at its last frame stays stopped";
}

TEST_F(GameMgrMemoireTest, ResetGivesAFreshPlayOnTheRecordsTime)
{
    fixRandom(0);
    auto game = startPlay();
    ASSERT_TRUE(runUntilMode(*game, "WaitCardChoice"));
    // One wrong and one right answer, followed by a few frames of fade, leave life, score, cards
    // and alpha all away from their starting values, so each check after the reset has something
    // to restore.
    tapCard(*game->getCards()[1]);
    tapCard(*game->getCards()[0]);
    ASSERT_TRUE(runUntilMode(*game, "TransNext"));
    t.tick(5);
    ASSERT_LT(game->getZoneShips()->alpha(), 1);

    // The play ends; the shell raised the record to one star before playing again.
    game->switchPause(true);
    // Changed after the play began, so the 60 000 ms expected below shows that the reset reads the
    // record again instead of reusing the 30 000 ms of the first play.
    record->setNbStars(1);
    // The copy keeps the old ships alive through the reset. Their detached state can then be
    // checked, and a new ship cannot be mistaken for an old one by landing at a freed address.
    const auto oldShips = game->getShips();
    game->reset();
    EXPECT_TRUE(game->isPaused());
    EXPECT_EQ(game->modeName(), "Void");
    EXPECT_EQ(game->getCtrTime(), 60000);
    EXPECT_EQ(hud->getTimeCtr(), 60);
    EXPECT_EQ(game->getScoreValue(), 0);
    EXPECT_EQ(hud->getScoreCtr(), 0);
    EXPECT_EQ(game->getLife(), 5);
    EXPECT_EQ(hud->getLifeCtr(), 5);
    EXPECT_EQ(shell->gameovers, 0);
    EXPECT_EQ(game->getIConfig(), 0);
    EXPECT_EQ(game->getShipsModelAssetName(), "game8_model3");
    EXPECT_DOUBLE_EQ(game->getZoneShips()->alpha(), 1);
    EXPECT_DOUBLE_EQ(game->getZoneCards()->alpha(), 1);
    EXPECT_TRUE(game->getCards().empty());
    EXPECT_EQ(game->getZoneCards()->numChildren(), 0);
    EXPECT_EQ(game->getZonePlanet()->numChildren(), 0);
    ASSERT_EQ(game->getShips().size(), 4u);
    EXPECT_EQ(game->getZoneShips()->numChildren(), 4);
    for (const auto& ship : game->getShips()) {
        EXPECT_FALSE(ship->picture());
        EXPECT_EQ(std::count(oldShips.begin(), oldShips.end(), ship), 0);
    }
    for (const auto& ship : oldShips) {
        EXPECT_FALSE(ship->parent());
        EXPECT_FALSE(ship->picture());
    }
    EXPECT_EQ(shell->ready, 1) << "a reset reports nothing";

    // The game is still paused after the reset, so ten frames must take nothing from the new clock
    // until play starts it.
    t.tick(10);
    EXPECT_EQ(game->getCtrTime(), 60000);
    play(*game);
    EXPECT_EQ(game->modeName(), "ShipAppear");
    ASSERT_TRUE(runUntilMode(*game, "WaitCardChoice"));
    EXPECT_EQ(game->getCards().size(), 4u);
}

TEST_F(GameMgrMemoireTest, DestroyEmptiesTheGameContainerAndFreesTheAssets)
{
    fixRandom(0);
    auto game = startPlay();
    ASSERT_TRUE(runUntilMode(*game, "WaitCardChoice"));
    // A wrong card starts its error mark and the right one its highlight; three frames later both
    // effects are still running, which makes this the hardest moment to tear the game down.
    tapCard(*game->getCards()[2]);
    tapCard(*game->getCards()[0]);
    t.tick(3);
    // Checked before the destruction so that the negative checks afterwards prove a release and
    // not assets that were never there.
    ASSERT_TRUE(isAllocated("game8_ship1"));
    ASSERT_TRUE(isLoaded("game8.movie"));

    // Left in the middle of a blink and a pulse.
    const std::weak_ptr<game8::MyCard> blinking = game->getCards()[2];
    shell->killGame();
    EXPECT_EQ(shell->gameContainer->numChildren(), 0);
    // The local shared_ptr keeps the manager object valid after the shell drops the game, so its
    // emptied lists and cleared zones can still be read.
    EXPECT_TRUE(game->getShips().empty());
    EXPECT_TRUE(game->getCards().empty());
    EXPECT_FALSE(game->getZoneShips());
    EXPECT_FALSE(blinking.lock());
    for (const char* id : {"game8_bg", "game8_ship1", "game8_mystery", "game8_planet", "game8_picto1",
                           "game8_picto1_glow", "game8_error", "game8_model3", "game8_model_picto3"}) {
        EXPECT_FALSE(isAllocated(id)) << id;
    }
    EXPECT_FALSE(isLoaded("game8.movie"));
    EXPECT_FALSE(game->isFraming());

    // Nothing of the game runs any more, a press on the stage included.
    t.stage().pointer().press({480, 548});
    t.tick(100);
    t.stage().pointer().release({480, 548});
    EXPECT_FALSE(game->getIsControlDown());
    EXPECT_EQ(shell->gameContainer->numChildren(), 0);
}

TEST_F(GameMgrMemoireTest, TheClockRunsInEveryModeButVoidAndEndAndEndsThePlayOnce)
{
    fixRandom(0);
    auto game = readyGame();
    t.tick(5);
    EXPECT_EQ(game->getCtrTime(), 30000) << "Void";
    play(*game);
    std::set<std::string> timed;
    bool answered = false;
    // Stops at the first game over; 2000 passes is only a guard so that a clock that stands still
    // cannot hang the test.
    for (int i = 0; i < 2000 && shell->gameovers == 0; ++i) {
        // Mode and time are read before the tick, so the lost time is credited to the mode the
        // frame began in. The string is an own copy, valid after the mode changes.
        const std::string mode(game->modeName());
        const int before = game->getCtrTime();
        // Only the first choice is answered, which takes the play through WaitNext and TransNext.
        // In the next turn the choice is left open, so WaitCardChoice gets its own timed frames.
        // The continue skips the check for lost time, as the frame of a right answer takes none.
        if (mode == "WaitCardChoice" && !answered) {
            tapCard(*game->getCards()[0]);
            answered = true;
            EXPECT_EQ(game->getCtrTime(), before) << "not on the frame of a right answer";
            continue;
        }
        t.tick();
        ASSERT_LT(game->getCtrTime(), before) << mode;
        timed.insert(mode);
    }
    EXPECT_EQ(timed, (std::set<std::string>{"ShipAppear", "WaitPlanet", "Planet", "ShowCards", "WaitCardChoice",
                                            "WaitNext", "TransNext"}));
    EXPECT_TRUE(answered);
    EXPECT_EQ(shell->gameovers, 1);
    EXPECT_EQ(game->getCtrTime(), 0);
    EXPECT_EQ(hud->getTimeCtr(), 0);
    // The clock is at 0 for another 30 frames without reporting a second game over.
    t.tick(30);
    EXPECT_EQ(shell->gameovers, 1);
}

TEST_F(GameMgrMemoireTest, TheLoadChecksTheTurnTable)
{
    // Without the formation of four, which only turns 5 and later use, the first turn still builds.
    useCatalogueWith("<id>#GAME8_MODEL#</id><value>1..6</value>", "<id>#GAME8_MODEL#</id><value>1..3</value>");
    gametest::LogLines log;
    readyGame();
    const auto errors = log.at(pf::Level::Error);
    // One error for each of turns 5, 6 and 7, the three rows that use formation 4; the rows on
    // formation 3 stay sound.
    ASSERT_EQ(errors.size(), 3u);
    for (const auto& line : errors) {
        EXPECT_NE(line.find("game8_model4"), std::string::npos) << line;
    }
}

TEST_F(GameMgrMemoireTest, EveryTurnsFormationAndRowHoldEnoughSlots)
{
    gametest::LogLines log;
    // Before the group is allocated no formation can be read: every row is at fault.
    EXPECT_EQ(GameMgrMemoire::checkTurnTable().size(), 8u);
    EXPECT_EQ(log.at(pf::Level::Error).size(), 8u);
    log.clear();
    readyGame();
    EXPECT_TRUE(log.at(pf::Level::Error).empty()) << "the load finds the table sound";
    EXPECT_TRUE(GameMgrMemoire::checkTurnTable().empty());
    // Counts the children named radix0, radix1 and so on, stopping at the first missing number, so
    // a gap hides the slots after it. A missing asset counts as 0. The instance is freed after
    // counting so that it does not stay allocated.
    const auto count = [](const std::string& id, const std::string& radix) {
        auto instance = AssetsMgr::getInstance().getAssetInstance(id);
        auto content = instance ? std::dynamic_pointer_cast<pf::DisplayObjectContainer>(instance->content()) : nullptr;
        int n = 0;
        while (content && content->getChildByName(radix + std::to_string(n))) {
            ++n;
        }
        if (instance) {
            instance->free();
        }
        return n;
    };
    for (int turn = 0; turn <= 7; ++turn) {
        SCOPED_TRACE(turn);
        const auto row = GameMgrMemoire::getGameConfig(turn);
        const int ships = count("game8_model" + std::to_string(row.shipsModel), "mcShip");
        const int slots = count("game8_model_picto" + std::to_string(row.cardsModel), "mcPicto");
        // The same limits as turnFault, checked here against slots counted from the assets
        // themselves. In turn 0, four ships and four cards with two decoys need 4 - 1 - 2 = 1
        // absent kind, and 12 - 4 = 8 are there.
        EXPECT_GE(ships, row.nbCardsSame + 1);
        EXPECT_LE(ships, GameMgrMemoire::NB_SHIPS);
        EXPECT_GE(slots, row.nbCardsSame + 1);
        EXPECT_GE(GameMgrMemoire::NB_SHIPS - ships, slots - 1 - row.nbCardsSame);
    }
}

} // namespace
