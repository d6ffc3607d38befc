/*
 * Checks a flying game: the loading and conversion of its pictures, the choice and placing of
 * patterns of items, collisions, steering by finger, pause, replay and destruction. Each test
 * starts the real game in a test shell, ticks a virtual clock and reads the game's state, the HUD
 * and the shell's counters. Patterns are drawn in batches of three and their items laid out to the
 * right in world coordinates, while the layers shift left so that the player stays at one place on
 * screen. Items placed by hand go through the same path as the game's own.
 */
#include "app/game/game2/GameMgrPropulsion.hpp"

#include "app/game/game2/Item.hpp"
#include "app/game/game2/Pattern.hpp"
#include "app/game/game2/Player.hpp"
#include "app/shell/GameShellPelmo.hpp"
#include "framework/loading/ApplicationDomainMgr.hpp"
#include "framework/loading/RundelLoaderMgr.hpp"
#include "platform/display/PointerInput.hpp"
#include "platform/display/Stage.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/sound/Mixer.hpp"
#include "platform/sound/Sound.hpp"
#include "platform/sound/SoundChannel.hpp"
#include "tests/app/game/game2/Game2TestWorld.hpp"
#include "toolkit/soundManager.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {

using game2test::Game2World;

class Game2Manager : public Game2World {};

TEST_F(Game2Manager, InitConvertsThePicturesThenReportsReadyOnce)
{
    const pf::RenderQuality initial = t.stage().quality();
    auto game = std::make_shared<GameMgrPropulsion>();
    // Init is called directly rather than through readyGame, which would return after the
    // conversion, too late to see the quality it draws at.
    record = std::make_shared<SavedDatasPelmoGame>();
    shell->game = game;
    game->init(*shell, shell->gameContainer, record);
    EXPECT_EQ(shell->hudType, "score_time_life");
    EXPECT_EQ(shell->ready, 0);
    t.tick();
    EXPECT_EQ(t.stage().quality(), pf::RenderQuality::Best) << "the conversion draws at best quality";
    for (int i = 0; i < 600 && shell->ready == 0; ++i) {
        t.tick();
    }
    ASSERT_EQ(shell->ready, 1);
    EXPECT_EQ(t.stage().quality(), initial);
    t.tick(30);
    EXPECT_EQ(shell->ready, 1);

    // Thirty-five matches the last pattern number of the highest time range, so every number a
    // range can yield has a pattern.
    ASSERT_EQ(game->getPatterns().size(), 35U);
    for (const auto& pattern : game->getPatterns()) {
        EXPECT_FALSE(pattern->vItems.empty());
        EXPECT_GT(pattern->vAddX, 0);
    }
    const auto& layers = shell->gameContainer->children();
    ASSERT_EQ(layers.size(), 4U);
    EXPECT_EQ(layers[0], game->getLayerBG());
    EXPECT_EQ(layers[1], game->getLayerItems());
    EXPECT_EQ(layers[2], game->getLayerPel());
    EXPECT_EQ(layers[3], game->getLayerFX());
    EXPECT_EQ(game->getPlayer()->vGraf->parent(), game->getLayerPel().get());
    EXPECT_TRUE(game->getPlayer()->vGraf->isReady());

    // Two skies, the second mirrored, overlapping the first by 5 units.
    ASSERT_EQ(game->getLayerBG()->numChildren(), 2);
    const auto first = game->getLayerBG()->getChildAt(0);
    const auto second = game->getLayerBG()->getChildAt(1);
    EXPECT_DOUBLE_EQ(first->x(), 480);
    EXPECT_DOUBLE_EQ(first->y(), 320);
    EXPECT_DOUBLE_EQ(second->scaleX(), -1);
    // Both pictures are placed by their centre, so half a width leads to an edge. With a width of
    // 1000 the first ends at 980 and the second starts at 975, centred on 1475.
    EXPECT_NEAR(second->x() - second->width() / 2, first->x() + first->width() / 2 - 5, 1e-6);
}

TEST_F(Game2Manager, ResetSetsTheLivesScoreAndTimeOfTheRecord)
{
    const struct {
        int stars;
        int maxTime;
    } cases[] = {{0, 30000}, {1, 60000}, {2, 90000}, {3, 90000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stars);
        if (shell->game) {
            // The shell and its container serve all four rounds, so the former game has to be
            // killed before the next one fills them.
            shell->killGame();
            shell->game.reset();
        }
        // Cleared so that the count speaks for the new game and not for the one before.
        shell->ready = 0;
        auto game = readyGame(c.stars);
        EXPECT_EQ(game->getLife(), 5);
        EXPECT_EQ(game->getScoreValue(), 0);
        EXPECT_EQ(game->getMaxTime(), c.maxTime);
        EXPECT_DOUBLE_EQ(game->getTimeGame(), c.maxTime / 1000.0);
        EXPECT_EQ(game->getItemMax(), 1000);
        EXPECT_EQ(shell->hud->getLifeCtr(), 5);
        EXPECT_EQ(shell->hud->getScoreCtr(), 0);
        EXPECT_FALSE(game->isRunning());
    }
}

TEST_F(Game2Manager, TheFirstFrameRaisesPelmoAndPlacesTheFirstPatternBeyondTheScreen)
{
    auto game = runningGame();
    EXPECT_TRUE(game->getItems().empty());
    t.tick();
    const game2::Player& player = *game->getPlayer();
    EXPECT_DOUBLE_EQ(player.vPos.y, 130);
    EXPECT_DOUBLE_EQ(player.vSpeed.y, 0);
    EXPECT_GT(player.vPos.x, 0);
    ASSERT_FALSE(game->getItems().empty());
    ASSERT_EQ(game->getOldPatterns().size(), 3U);
    // The first frame draws three patterns and uses one, taken from the end; the other two wait
    // their turn.
    EXPECT_EQ(game->getCurPatterns().size(), 2U) << "the first pattern is the batch's last";
    const auto& first = *game->getOldPatterns()[2];
    int minX = 1 << 30;
    for (const auto& item : game->getItems()) {
        minX = std::min(minX, static_cast<int>(item->vPos.x));
        EXPECT_EQ(item->vGraf->parent(), game->getLayerItems().get());
        EXPECT_FALSE(item->vGrafHit->visible());
    }
    // An item's world x is its x in the pattern plus the right end of the layout, which is 1000 at
    // the start of a play. The leftmost item of the pattern therefore has to be the leftmost
    // placed.
    EXPECT_EQ(minX, 1000 + std::min_element(first.vItems.begin(), first.vItems.end(),
                                            [](auto& a, auto& b) { return a->vPos.x < b->vPos.x; })
                               ->get()
                               ->vPos.x);
    // The layout's end moves on by the pattern's width and a gap of 30, and this is where the next
    // pattern will begin.
    EXPECT_EQ(game->getItemMax(), 1000 + first.vAddX + 30);
    // Shifting the layer by 200 minus his world x holds Pelmo at screen x 200; at world x 50 the
    // layer stands at 150. The sky moves half as far, which makes it look more distant.
    EXPECT_DOUBLE_EQ(game->getLayerPel()->x(), 200 - player.vPos.x);
    EXPECT_DOUBLE_EQ(game->getLayerItems()->x(), 200 - player.vPos.x);
    EXPECT_DOUBLE_EQ(game->getLayerBG()->x(), (200 - player.vPos.x) / 2);
    EXPECT_DOUBLE_EQ(player.vGraf->x(), player.vPos.x);
}

} // namespace

namespace {

TEST(GameMgrPropulsionRules, PatternRangeFollowsThePlayTime)
{
    // The numbers are pattern frames counted from 1. The exact seconds 30 and 60 belong to the
    // later range already.
    const struct {
        double time;
        int first;
        int last;
    } cases[] = {{0, 1, 7}, {29.99, 1, 7}, {30, 8, 17}, {59.99, 8, 17}, {60, 18, 35}, {300, 18, 35}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(GameMgrPropulsion::getPatternRange(c.time), std::make_pair(c.first, c.last));
    }
}

TEST(GameMgrPropulsionRules, AHillEqualToTheLastOneChanges)
{
    // Hills swap within pairs: 9 with 10, 11 with 12, 13 with 14, 17 with 18. With 12 before, 10,
    // 10, 10 becomes 10, then 9 as it would repeat, then 10 again because the last one shown was
    // 9.
    const struct {
        std::vector<std::int32_t> ids;
        std::int32_t lastBefore;
        std::vector<std::int32_t> shown;
    } cases[] = {
        {{9, 9}, -1, {9, 10}}, {{14, 14}, -1, {14, 13}},         {{10, 10, 10}, 12, {10, 9, 10}},
        {{18}, 18, {17}},      {{11, 12, 12}, -1, {11, 12, 11}},
    };
    for (const auto& c : cases) {
        std::int32_t last = c.lastBefore;
        std::vector<std::int32_t> shown;
        for (std::int32_t id : c.ids) {
            // The id shown, not the id asked for, is fed back as the last one; this is what lets
            // the third 10 of a row stay a 10.
            last = GameMgrPropulsion::nextBuildingId(id, last);
            shown.push_back(last);
        }
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(Game2Manager, PlacedHillsFollowTheRuleAcrossMeteoritesAndGifts)
{
    auto game = readyGame();
    game2::Pattern pattern;
    // The meteorite 3 and the gift 0 stand between hills without counting as the last hill. The
    // second 10 is thus still compared with the first and turns into 9, and the third follows a 9
    // and stays.
    for (std::int32_t id : {10, 3, 10, 0, 10, 14}) {
        pattern.addItem(id, 0, 320, nullptr);
    }
    const std::int32_t before = game->getItemMax();
    game->addPattern(pattern);
    std::vector<std::int32_t> ids;
    for (const auto& item : game->getItems()) {
        ids.push_back(item->vId);
        EXPECT_EQ(item->vPos.x, before);
    }
    EXPECT_EQ(ids, (std::vector<std::int32_t>{10, 3, 9, 0, 10, 14}));
    EXPECT_EQ(game->getLastBuilding(), 14);
    EXPECT_EQ(pattern.vItems[2]->vId, 10) << "the pattern itself does not change";

    game2::Pattern empty;
    game->addPattern(empty);
    // The first pattern adds its width and 30; the empty one has no width and adds just its 30.
    EXPECT_EQ(game->getItemMax(), before + pattern.vAddX + 30 + 30) << "an empty pattern leaves a gap of 30";
}

TEST_F(Game2Manager, BatchesOfThreeComeFromTheEndAndLeaveOutTheLastBatch)
{
    auto game = readyGame();
    const auto& all = game->getPatterns();
    std::set<const game2::Pattern*> firstRange;
    for (int f = 1; f <= 7; ++f) {
        // Pattern numbers start at 1 and the list at 0, hence the step back by one.
        firstRange.insert(all[f - 1].get());
    }
    std::vector<std::shared_ptr<game2::Pattern>> previous;
    for (int batch = 0; batch < 6; ++batch) {
        SCOPED_TRACE(batch);
        auto third = game->getNextPattern();
        // The call before has just drawn this batch. It is copied because a later draw replaces
        // what the game holds.
        const auto drawn = game->getOldPatterns();
        ASSERT_EQ(drawn.size(), 3U);
        EXPECT_EQ(third, drawn[2]);
        EXPECT_EQ(game->getNextPattern(), drawn[1]);
        EXPECT_EQ(game->getNextPattern(), drawn[0]);
        EXPECT_TRUE(game->getCurPatterns().empty());
        for (const auto& p : drawn) {
            EXPECT_TRUE(firstRange.count(p.get()));
            // Seven patterns less the last three leave four to draw three from, so no repeat from
            // one batch to the next is ever needed.
            EXPECT_EQ(std::count(previous.begin(), previous.end(), p), 0);
        }
        EXPECT_EQ(std::set<game2::Pattern*>({drawn[0].get(), drawn[1].get(), drawn[2].get()}).size(), 3U);
        previous = drawn;
    }
}

TEST_F(Game2Manager, TheRangeFollowsThePlayTimeAtTheNextBatchOnly)
{
    auto game = runningGame(1);
    const auto& all = game->getPatterns();
    const auto frameOf = [&all](const std::shared_ptr<game2::Pattern>& p) {
        return static_cast<int>(std::find(all.begin(), all.end(), p) - all.begin()) + 1;
    };
    while (game->getTime() < 29) {
        t.tick();
    }
    // Uses up what is left of the batch, so that the next call must draw a new one while the time
    // is still in the first range.
    while (!game->getCurPatterns().empty()) {
        game->getNextPattern();
    }
    EXPECT_LE(frameOf(game->getNextPattern()), 7) << "a batch drawn at 29 s";
    while (game->getTime() < 30.5) {
        t.tick();
    }
    // The frames may have taken patterns of the batch; what is left of it still comes from frames 1 to 7.
    while (!game->getCurPatterns().empty()) {
        EXPECT_LE(frameOf(game->getNextPattern()), 7);
    }
    // The old batch is gone, so this draw is the first to see a time past 30 s and takes from
    // patterns 8 to 17.
    const int next = frameOf(game->getNextPattern());
    EXPECT_GE(next, 8);
    EXPECT_LE(next, 17);
}

TEST_F(Game2Manager, PausedTimeCountsNeitherForTheCountdownNorForThePatterns)
{
    auto game = runningGame();
    t.tick(30);
    const double left = game->getTimeGame();
    const double time = game->getTime();
    EXPECT_NEAR(left, 30 - time, 1e-9);
    EXPECT_EQ(shell->hud->getTimeCtr(), static_cast<int>(std::ceil(left)));

    game->switchPause(true);
    t.advance(10000);
    t.tick(60);
    EXPECT_DOUBLE_EQ(game->getTimeGame(), left);
    EXPECT_DOUBLE_EQ(game->getTime(), time);

    game->switchPause(false);
    t.tick();
    EXPECT_NEAR(game->getTime(), time + FrameSeconds, 0.002);
    EXPECT_NEAR(game->getTimeGame(), left - FrameSeconds, 0.002);
}

TEST_F(Game2Manager, TheCountdownEndsThePlayOnce)
{
    auto game = runningGame();
    // A thousand frames are about 33 s, a little more than the 30 s of play, so the loop also ends
    // if the play does not.
    for (int i = 0; i < 1000 && shell->gameovers == 0; ++i) {
        t.tick();
        if (game->getTimeGame() > 0) {
            EXPECT_EQ(shell->hud->getTimeCtr(), static_cast<int>(std::ceil(game->getTimeGame())));
        }
    }
    EXPECT_EQ(shell->gameovers, 1);
    EXPECT_FALSE(game->isRunning());
    EXPECT_DOUBLE_EQ(game->getTimeGame(), 0);
    EXPECT_EQ(shell->lastRecord, record);
    t.tick(60);
    EXPECT_EQ(shell->gameovers, 1);
    EXPECT_GE(game->getTime(), 29.9);
}

TEST_F(Game2Manager, TheFirstItemLeavesWhenFarLeft)
{
    auto game = runningGame();
    // Nothing has been placed before the first frame, so these two are the head of the list. Both
    // are far enough to the left to leave, and one of them has to wait for the second frame.
    placeItem(*game, 5, -2000, 300);
    placeItem(*game, 5, -2000, 400);
    const auto first = game->getItems()[0];
    const auto second = game->getItems()[1];
    t.tick();
    EXPECT_EQ(first->vGraf->parent(), nullptr);
    EXPECT_EQ(first->vGrafHit->parent(), nullptr);
    EXPECT_EQ(game->getItems().front(), second) << "one item a frame";
    t.tick();
    EXPECT_EQ(second->vGraf->parent(), nullptr);
    EXPECT_NE(game->getItems().front(), second);
}

} // namespace

namespace {

using game2test::Game2World;

// Meteorite 8 holds all four collision points when centred on Pelmo; meteorite 1 holds none of them although
// the pictures overlap.
constexpr std::int32_t BigRock = 8;
constexpr std::int32_t SmallRock = 1;
constexpr std::int32_t Gift = 0;

class Game2Collisions : public Game2World {
protected:
    void SetUp() override
    {
        game = runningGame();
        // One frame puts Pelmo at his starting height and places the game's first pattern. Items a
        // test adds come after those, at the end of the list, where last() looks.
        t.tick();
    }
    // Items centred on where Pelmo will be after the next frame; a gift on his first collision point.
    void placeOnPelmo(std::initializer_list<std::int32_t> ids)
    {
        const pf::Point rep = game->getPlayer()->vControlPoints[0];
        for (std::int32_t id : ids) {
            const bool gift = id == Gift;
            // Pelmo moves before the collisions of a frame are judged, so an item laid where he is
            // now would be missed by his step. A gift is shifted by the collision point, which
            // then falls on the gift's centre.
            placeItem(*game, id, nextX(*game) + (gift ? rep.x : 0), game->getPlayer()->vPos.y + (gift ? rep.y : 0));
        }
    }
    std::shared_ptr<game2::Item> last(std::size_t back = 0) const
    {
        // Counts back from the newest item: 0 is the last one placed, 1 the one before.
        return game->getItems()[game->getItems().size() - 1 - back];
    }

    std::shared_ptr<GameMgrPropulsion> game;
};

TEST_F(Game2Collisions, AnObstacleCostsOneLifeOnce)
{
    placeOnPelmo({BigRock});
    const auto rock = last();
    t.tick();
    EXPECT_EQ(game->getLife(), 4);
    EXPECT_EQ(shell->hud->getLifeCtr(), 4);
    EXPECT_FALSE(rock->canHit);
    EXPECT_FALSE(game->getPlayer()->vCanHit);
    // Two guards stop a second hit, one on Pelmo and one on the rock. Lifting the first leaves the
    // rock's own mark to be tested alone.
    game->getPlayer()->vCanHit = true;
    t.tick();
    EXPECT_EQ(game->getLife(), 4) << "an item counts once";
}

TEST_F(Game2Collisions, TwoObstaclesInOneFrameCostOneLife)
{
    placeOnPelmo({BigRock, BigRock});
    t.tick();
    EXPECT_EQ(game->getLife(), 4);
    EXPECT_FALSE(last(0)->canHit) << "the second is spent while Pelmo cannot be hit";
    EXPECT_FALSE(last(1)->canHit);
}

TEST_F(Game2Collisions, OverlappingPicturesAreNotEnoughWithoutAPointInTheHitShape)
{
    placeOnPelmo({SmallRock});
    const auto rock = last();
    t.tick();
    const game2::Player& player = *game->getPlayer();
    // Collision works in two steps, the rectangles first and then the points against the hit
    // shape. This rock passes the first and fails the second, so it stays unspent and costs
    // nothing.
    EXPECT_TRUE(player.vRect.intersects(rock->vRect));
    EXPECT_TRUE(rock->canHit);
    EXPECT_EQ(game->getLife(), 5);
}

TEST_F(Game2Collisions, TheHitAnimationEndsWithPelmoHittableOnFly)
{
    placeOnPelmo({BigRock});
    t.tick();
    ASSERT_FALSE(game->getPlayer()->vCanHit);
    for (int i = 0; i < 30 && !game->getPlayer()->vCanHit; ++i) {
        t.tick();
    }
    EXPECT_TRUE(game->getPlayer()->vCanHit);
    EXPECT_FALSE(game->getPlayer()->vGraf->isPlaying());
}

TEST_F(Game2Collisions, AGiftScoresAndFliesToTheCounterAndMakesPelmoHittable)
{
    // The order counts, since items are judged as they were placed: the rock takes the life and
    // makes Pelmo unhittable, then the gift lifts that in the same frame.
    placeOnPelmo({BigRock, Gift});
    const auto gift = last();
    t.tick();
    EXPECT_EQ(game->getLife(), 4);
    EXPECT_TRUE(game->getPlayer()->vCanHit) << "a gift during the hit animation makes Pelmo hittable at once";
    EXPECT_EQ(game->getScoreValue(), 20);
    EXPECT_EQ(shell->hud->getScoreCtr(), 20);
    EXPECT_FALSE(gift->canHit);
    EXPECT_FALSE(gift->vGraf->visible());
    ASSERT_EQ(game->getLayerFX()->numChildren(), 1);
    const auto fx = game->getLayerFX()->getChildAt(0);
    // The flying picture sits in a layer that does not scroll, so the gift's world x is turned
    // into a screen x with the offset of the item layer.
    EXPECT_NEAR(fx->x(), gift->vPos.x + game->getLayerItems()->x(), 1e-6);
    // Twelve frames, about 0.4 s, cover the whole flight. It ends shrunk to nothing at x = 0.47 *
    // 960 = 451.2 and is taken off its layer.
    t.tick(12);
    EXPECT_EQ(game->getLayerFX()->numChildren(), 0);
    EXPECT_NEAR(fx->x(), 0.47 * 960, 1e-6);
    EXPECT_NEAR(fx->y(), 50, 1e-6);
    EXPECT_NEAR(fx->scaleX(), 0, 1e-6);

    game->getPlayer()->vCanHit = false;
    placeOnPelmo({Gift});
    t.tick();
    EXPECT_EQ(game->getScoreValue(), 40);
    EXPECT_TRUE(game->getPlayer()->vCanHit);
}

TEST_F(Game2Collisions, TheLastLifeEndsThePlayOnceAndTheRestOfThePassStillScoresGiftsOnTheHUD)
{
    for (int life = 5; life > 1; --life) {
        // The last hit leaves Pelmo unhittable for the length of its animation; without this the
        // next rock would be spent at no cost.
        game->getPlayer()->vCanHit = true;
        placeOnPelmo({BigRock});
        t.tick();
        ASSERT_EQ(game->getLife(), life - 1);
    }
    EXPECT_EQ(shell->gameovers, 0);
    game->getPlayer()->vCanHit = true;
    // The gift makes Pelmo hittable again: the rock after it must not cost a life below 0 nor end the play twice.
    // Only the point sound is known, so a sound that plays is that one.
    t.runtime()
        .service<pf::Mixer>(t.runtime())
        .library()
        .add(std::string(GameShellPelmo::SFX_POINT), std::make_shared<pf::Sound>(std::vector<float>(44100, 0.1f)));
    // The first rock takes the last life, the gift scores after that, and the second rock meets a
    // hittable Pelmo with no life left.
    placeOnPelmo({BigRock, Gift, BigRock});
    const double left = game->getTimeGame();
    const std::size_t sounds = soundManager::getInstance().sfxCount();
    t.tick();
    EXPECT_EQ(game->getLife(), 0);
    EXPECT_EQ(shell->hud->getLifeCtr(), 0);
    EXPECT_EQ(shell->gameovers, 1);
    EXPECT_FALSE(game->isRunning());
    EXPECT_EQ(game->getScoreValue(), 20);
    EXPECT_GT(shell->hud->getScoreCtr(), 0) << "the gift scrolls the HUD's score";
    EXPECT_GT(soundManager::getInstance().sfxCount(), sounds) << "with the point sound";
    EXPECT_FALSE(last(1)->canHit);
    EXPECT_FALSE(last(0)->canHit);
    EXPECT_DOUBLE_EQ(game->getTimeGame(), left) << "the frame ends after the collisions";
    // Forty more frames show that neither the gift nor the spent rocks bring a second end later
    // on.
    t.tick(40);
    EXPECT_EQ(shell->gameovers, 1);
}

class Game2Input : public Game2World {
protected:
    void SetUp() override
    {
        auto& mixer = t.runtime().service<pf::Mixer>(t.runtime());
        // The sound has to be in the library before the game starts, so that there is a channel
        // whose volume the tests can read.
        mixer.library().add(std::string(GameMgrPropulsion::SOUND_FLY),
                            std::make_shared<pf::Sound>(std::vector<float>(44100 * 2, 0.1f)));
        game = runningGame();
        t.tick();
    }
    pf::PointerInput& pointer() { return t.stage().pointer(); }

    std::shared_ptr<GameMgrPropulsion> game;
};

TEST_F(Game2Input, APressPullsPelmoTowardTheFingerWithTheFlightSound)
{
    game2::Player& player = *game->getPlayer();
    ASSERT_TRUE(game->getSoundFly());
    // The flight sound is there from the start at volume 0; pressing and releasing change its
    // volume rather than start and stop it.
    EXPECT_DOUBLE_EQ(game->getSoundFly()->volume(), 0);
    pointer().press({480, 430});
    EXPECT_TRUE(player.vIsFlying);
    // The pull is the distance in height from Pelmo to the finger, cut to a whole number. From his
    // starting height of 130 a finger at 430 gives 300; a finger above him gives a negative pull.
    EXPECT_EQ(player.vSpeedForceY, static_cast<std::int32_t>(430 - player.vPos.y));
    EXPECT_TRUE(game->isListeningMoves());
    EXPECT_DOUBLE_EQ(game->getSoundFly()->volume(), 1);
    t.tick(10);
    EXPECT_GT(player.vPos.y, 140);
    EXPECT_GT(player.vSpeed.y, 0);
    pointer().move({480, 200});
    EXPECT_EQ(player.vSpeedForceY, static_cast<std::int32_t>(200 - player.vPos.y));
    pointer().release({480, 200});
    EXPECT_FALSE(player.vIsFlying);
    EXPECT_EQ(player.vSpeedForceY, 0);
    EXPECT_FALSE(game->isListeningMoves());
    EXPECT_DOUBLE_EQ(game->getSoundFly()->volume(), 0);
}

TEST_F(Game2Input, SmokePuffsComeWhileFlyingAndLeaveAtTheirEnd)
{
    // With a constant draw the wait between puffs is fixed at 2 * (0.02 + 0.025) = 0.09 s. Four
    // frames of 0.033 s make 0.132 s, enough for one more puff and too little for two.
    t.runtime().randomSource().setSource([] { return 0.5; });
    const int before = game->getLayerItems()->numChildren();
    pointer().press({480, 300});
    t.tick();
    EXPECT_EQ(game->getLayerItems()->numChildren(), before + 1) << "the first puff comes at once";
    EXPECT_NEAR(game->getPlayer()->vLastSmoke, 2 * (0.02 + 0.05 * 0.5), 1e-9);
    t.tick(4);
    EXPECT_EQ(game->getLayerItems()->numChildren(), before + 2);
    pointer().release({480, 300});
    const double count = game->getPlayer()->vLastSmoke;
    t.tick(20);
    EXPECT_EQ(game->getPlayer()->vLastSmoke, count) << "no count down while not flying";
    EXPECT_LE(game->getLayerItems()->numChildren(), before + 2);
    // Gives the random source back, so the constant does not reach beyond this test.
    t.runtime().randomSource().setSource(nullptr);
}

TEST_F(Game2Input, AFingerAtPelmosHeightGivesNoPullUntilItMoves)
{
    game2::Player& player = *game->getPlayer();
    // Half a unit is cut to a pull of 0, so Pelmo counts as flying and still keeps his height.
    pointer().press({480, player.vPos.y + 0.5});
    EXPECT_TRUE(player.vIsFlying);
    EXPECT_EQ(player.vSpeedForceY, 0);
    const double y = player.vPos.y;
    t.tick(5);
    EXPECT_DOUBLE_EQ(player.vPos.y, y);
    pointer().move({480, y + 100});
    t.tick(5);
    EXPECT_GT(player.vPos.y, y);
}

TEST_F(Game2Input, PauseActsAsAReleaseAndHoldsThePlay)
{
    game2::Player& player = *game->getPlayer();
    pointer().press({480, 500});
    // The finger is still down at this point; the pause alone must end the pull, the listening for
    // moves and the sound.
    game->switchPause(true);
    EXPECT_FALSE(player.vIsFlying);
    EXPECT_FALSE(game->isListeningMoves());
    EXPECT_DOUBLE_EQ(game->getSoundFly()->volume(), 0);
    const pf::Point at = player.vPos;
    t.tick(10);
    EXPECT_EQ(player.vPos, at);
    game->switchPause(false);
    t.tick();
    EXPECT_GT(player.vPos.x, at.x);
}

class Game2Lifecycle : public Game2World {};

TEST_F(Game2Lifecycle, PlayAgainStartsFreshAndKeepsTheLastBatch)
{
    auto game = runningGame();
    t.tick(60);
    game->getPlayer()->vCanHit = true;
    placeItem(*game, BigRock, nextX(*game), game->getPlayer()->vPos.y);
    t.tick();
    ASSERT_EQ(game->getLife(), 4);
    game->switchPause(true);
    // These are copies, made before the reset so that what it keeps and what it clears can be told
    // apart. The copied items also hold their pictures, which lets the test see that they left the
    // layer.
    const auto lastBatch = game->getOldPatterns();
    const auto lastHill = game->getLastBuilding();
    const auto items = game->getItems();
    record->setNbStars(1);

    game->reset();
    EXPECT_EQ(game->getLife(), 5);
    EXPECT_EQ(shell->hud->getLifeCtr(), 5);
    EXPECT_EQ(game->getScoreValue(), 0);
    EXPECT_EQ(game->getMaxTime(), 60000) << "the record is read again";
    EXPECT_DOUBLE_EQ(game->getTimeGame(), 60);
    EXPECT_TRUE(game->getItems().empty());
    for (const auto& item : items) {
        EXPECT_EQ(item->vGraf->parent(), nullptr);
    }
    EXPECT_EQ(game->getItemMax(), 1000);
    EXPECT_DOUBLE_EQ(game->getPlayer()->vPos.x, 0);
    EXPECT_EQ(game->getPlayer()->vSpeed, (pf::Point{0, 0}));
    // With Pelmo back at world x 0 the offset 200 - x is 200 again.
    EXPECT_DOUBLE_EQ(game->getLayerPel()->x(), 200);
    EXPECT_EQ(game->getLayerBG()->numChildren(), 2);
    EXPECT_DOUBLE_EQ(game->getLayerBG()->getChildAt(0)->x(), 480);
    EXPECT_TRUE(game->getCurPatterns().empty());
    // The last batch outlives the reset so that the first draw of the new play can leave it out,
    // which the loop at the end checks.
    EXPECT_EQ(game->getOldPatterns(), lastBatch);
    EXPECT_EQ(game->getLastBuilding(), lastHill);
    EXPECT_EQ(shell->ready, 1) << "a reset reports nothing";

    play(*game);
    t.tick();
    EXPECT_NEAR(game->getTime(), FrameSeconds, 0.002);
    for (const auto& p : game->getOldPatterns()) {
        EXPECT_EQ(std::count(lastBatch.begin(), lastBatch.end(), p), 0);
    }
}

TEST_F(Game2Lifecycle, TheSkyLeapfrogsAsPelmoFlies)
{
    auto game = runningGame();
    const auto first = game->getLayerBG()->getChildAt(0);
    const double w = first->width();
    // The swap shows in the order of the children: once the first sky has been passed it goes
    // behind the other and is no longer child 0.
    for (int i = 0; i < 400 && game->getLayerBG()->getChildAt(0) == first; ++i) {
        t.tick();
        const pf::Rectangle sky = game->getLayerBG()->getBounds(shell->gameContainer.get());
        ASSERT_LE(sky.left(), -88);
        ASSERT_GE(sky.right(), 1048) << "the two pictures always cover the visible screen";
    }
    ASSERT_EQ(game->getLayerBG()->getChildAt(1), first);
    // Each sky lies one width less 5 beyond the one before, so two places on make 2w - 10. With a
    // width of 1000 the first goes from 480 to 2470.
    EXPECT_NEAR(first->x(), 480 + 2 * w - 10, 1e-6);
}

TEST_F(Game2Lifecycle, DestroyLeavesNothingBehindAndNothingFiresAfterIt)
{
    auto game = runningGame();
    // A finger above Pelmo holds him against the ceiling: his height stays 130.
    t.stage().pointer().press({600, 125});
    t.tick(20);
    const pf::Point rep = game->getPlayer()->vControlPoints[0];
    // The height can be written as 130 because the held finger pins Pelmo there; the gift is then
    // sure to be taken in the next frame.
    placeItem(*game, Gift, nextX(*game) + rep.x, 130 + rep.y);
    t.tick();
    // The gift's picture is still on its way to the counter, so the game is destroyed with an
    // animation running and a finger down.
    ASSERT_GT(game->getLayerFX()->numChildren(), 0);
    ASSERT_TRUE(ApplicationDomainMgr::getInstance().getDomain("game2_app"));
    ASSERT_TRUE(isLoaded("game2_app.movie"));

    shell->killGame();
    EXPECT_EQ(shell->gameContainer->numChildren(), 0);
    EXPECT_FALSE(ApplicationDomainMgr::getInstance().getDomain("game2_app"));
    EXPECT_FALSE(isLoaded("game2_app.movie"));
    EXPECT_FALSE(game->getDatas());
    EXPECT_FALSE(game->isRunning());
    t.stage().pointer().release({600, 125});
    // A minute is twice the length of the play, so a countdown or an animation that survived would
    // have had its time to fire.
    t.advance(60000);
    t.tick(40);
    EXPECT_EQ(shell->gameovers, 0);
    shell->game.reset();
}

TEST_F(Game2Lifecycle, DestroyBeforeThePicturesAreReadyReportsNothing)
{
    // Zero, one and two frames stop the start at different moments before the pictures are ready.
    for (int ticks : {0, 1, 2}) {
        SCOPED_TRACE(ticks);
        shell->ready = 0;
        auto game = std::make_shared<GameMgrPropulsion>();
        shell->game = game;
        game->init(*shell, shell->gameContainer, std::make_shared<SavedDatasPelmoGame>());
        t.tick(ticks);
        ASSERT_EQ(shell->ready, 0);
        shell->killGame();
        shell->game.reset();
        // A conversion or load still under way gets a hundred frames in which it could report or
        // add something to the container.
        t.tick(100);
        EXPECT_EQ(shell->ready, 0);
        EXPECT_EQ(shell->gameContainer->numChildren(), 0);
        EXPECT_FALSE(ApplicationDomainMgr::getInstance().getDomain("game2_app"));
    }
}

} // namespace

namespace {

class Game2Scene : public game2test::Game2World {};

// Pelmo flies at screen x 200 in front of the sky, with items coming from the right.
TEST_F(Game2Scene, TheSceneIsDrawn)
{
    auto game = runningGame();
    t.stage().pointer().press({600, 400});
    t.tick(90);
    const game2::Player& player = *game->getPlayer();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 960, 640);
    pf::Renderer().renderStage(t.stage(), surface);
    cairo_surface_flush(surface);
    pf::writePng(surface, ::testing::TempDir() + "game2_scene.png");
    // Reads straight from the surface's memory, so it may be called after the flush and before the
    // surface is destroyed.
    const auto pixel = [&](double x, double y) {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<int>(y) * stride);
        return row[static_cast<int>(x)] & 0xFFFFFFu;
    };
    // Compares red, green and blue one by one and allows a difference of 8 in each: 0x6c against
    // 0x74 passes, against 0x75 it does not.
    const auto near = [](std::uint32_t a, std::uint32_t b) {
        for (int shift : {0, 8, 16}) {
            if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 8) {
                return false;
            }
        }
        return true;
    };
    // Pelmo's layer keeps him at screen x 200, so his world height is all that is needed to find a
    // point on him.
    EXPECT_TRUE(near(pixel(200, player.vPos.y - 7), 0x6cc4eeu)) << std::hex << pixel(200, player.vPos.y - 7);
    EXPECT_NE(pixel(900, 20), 0u) << "the sky covers the screen";
    cairo_surface_destroy(surface);
}

} // namespace
