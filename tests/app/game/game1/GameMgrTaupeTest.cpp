/*
 * Checks a game in which monsters come out of holes and are tapped, first through its static rule
 * functions with tables of times and draws, then through whole plays on a virtual clock. A play is
 * started through the shell, advanced by ticks and tapped through the stage's pointer; the outcome
 * is read from the game, the HUD and the shell's counters. A monster in status 1 can still be
 * judged, one in status 2 is leaving. Entries read from the monster list belong to the game, so
 * what a test needs after further frames is copied first.
 */
#include "app/game/game1/GameMgrTaupe.hpp"

#include "platform/movie/MovieClip.hpp"
#include "platform/render/Renderer.hpp"
#include "tests/app/game/frame/GameTestWorld.hpp"
#include "toolkit/Toolz.hpp"
#include "toolkit/bitmapClip.hpp"
#include "toolkit/mcToBitmap.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Monster = GameMgrTaupe::Monster;

TEST(GameMgrTaupeRules, StepsFollowTheSecondsOfPlay)
{
    // The two kinds of limit differ at the exact second. Monsters and kinds step up at 20 and 50
    // themselves, while the spots still stay at 4 at 30 and at 7 at 60, and step up just after, at
    // 30.01 and 60.01.
    const struct {
        double time;
        int monsters;
        int spots;
        int kinds;
    } cases[] = {
        {0, 1, 4, 4},     {19.99, 1, 4, 4}, {20, 2, 4, 6}, {30, 2, 4, 6},    {30.01, 2, 7, 6},
        {49.99, 2, 7, 6}, {50, 3, 7, 8},    {60, 3, 7, 8}, {60.01, 3, 9, 8}, {200, 3, 9, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(GameMgrTaupe::getMaxMonsters(c.time), c.monsters);
        EXPECT_EQ(GameMgrTaupe::getNbSpots(c.time), c.spots);
        EXPECT_EQ(GameMgrTaupe::getNbKinds(c.time), c.kinds);
    }
}

TEST(GameMgrTaupeRules, ShowTimesShortenAndBadMonstersLeaveHalfASecondSooner)
{
    // The good times fit a minimum plus a share r of a span: 2 + 2r before 30 s, 1 + 2.5r from 30
    // s and 1 + 1.5r from 60 s. At 59.9 s with r = 0.4 that is 1 + 1 = 2; at 90 s with r = 0.6 it
    // is 1 + 0.9 = 1.9.
    const struct {
        double time;
        double r;
        double good;
    } cases[] = {
        {0, 0, 2}, {29.9, 0.5, 3}, {30, 0, 1}, {30, 0.8, 3}, {59.9, 0.4, 2}, {60, 0, 1}, {90, 0.6, 1.9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        for (int kind = 1; kind <= 5; ++kind) {
            EXPECT_DOUBLE_EQ(GameMgrTaupe::getShowTime(c.time, kind, c.r), c.good);
        }
        for (int kind = 6; kind <= 8; ++kind) {
            EXPECT_DOUBLE_EQ(GameMgrTaupe::getShowTime(c.time, kind, c.r), c.good - 0.5);
        }
    }
}

TEST(GameMgrTaupeRules, TapPointsFallWithTheReactionTimeAndAreTruncated)
{
    // Up to 500 ms a tap is worth 30, then one point less per 100 ms, cut to a whole number, and
    // no less than 10. At 1901 ms it is 30 - 14.01 = 15.99, hence 15; from 2500 ms on it stays at
    // 10.
    const struct {
        std::int64_t t;
        int points;
    } cases[] = {
        {0, 30},    {499, 30},  {500, 30},  {501, 29},  {1000, 25}, {1100, 24},  {1500, 20},
        {1901, 15}, {2000, 15}, {2499, 10}, {2500, 10}, {2501, 10}, {60000, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(GameMgrTaupe::getTapPoints(c.t), c.points);
    }
}

TEST(GameMgrTaupeRules, EveryBadKindSpreadsOverTheThreeBadLooks)
{
    // Kinds below 6 come back unchanged whatever r is. From 6 up the kind passed in no longer
    // matters: r picks one of three equal parts, so 0.34 gives 6 + 1 = 7 and 0.67 gives 6 + 2 = 8,
    // even for kind 7 or 8.
    const struct {
        int kind;
        double r;
        int spread;
    } cases[] = {
        {1, 0.9, 1}, {5, 0.1, 5}, {6, 0, 6}, {6, 0.34, 7}, {6, 0.67, 8}, {7, 0, 6}, {8, 0.5, 7}, {8, 0.9999, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(GameMgrTaupe::spreadKind(c.kind, c.r), c.spread);
    }
}

TEST(GameMgrTaupeRules, PairQueuesLeaveOutTheLastPair)
{
    Toolz::setSeed(0.25);
    for (int n : {2, 4, 6, 8, 9}) {
        SCOPED_TRACE(n);
        // Both lists live through all twenty turns, because the rule depends on them: queue holds
        // values still to be handed out, save the last pair drawn. With fresh lists there would be
        // no last pair to leave out.
        std::vector<int> queue;
        std::vector<int> save;
        std::vector<std::set<int>> pairs;
        for (int i = 0; i < 20; ++i) {
            const int a = GameMgrTaupe::nextInPairQueue(queue, save, 1, n);
            const int b = GameMgrTaupe::nextInPairQueue(queue, save, 1, n);
            // Values leave from the end: the second shuffled candidate first.
            EXPECT_EQ(save, (std::vector<int>{b, a}));
            // Two calls use up one pair, so the next turn has to draw again, and that draw is what
            // the comparison of neighbouring pairs below is about.
            EXPECT_TRUE(queue.empty());
            for (int v : {a, b}) {
                EXPECT_GE(v, 1);
                EXPECT_LE(v, n);
            }
            EXPECT_NE(a, b);
            pairs.push_back({a, b});
        }
        for (std::size_t i = 1; i < pairs.size(); ++i) {
            // Pairs are kept as sets, so the order inside a pair does not count here: {1, 2}
            // followed by {2, 1} is the same pair.
            if (n == 2) {
                // Nothing is left outside the last pair: the same two come again.
                EXPECT_EQ(pairs[i], pairs[i - 1]);
                continue;
            }
            // Sets iterate in ascending order, which set_intersection needs of both its inputs.
            std::vector<int> common;
            std::set_intersection(pairs[i].begin(), pairs[i].end(), pairs[i - 1].begin(), pairs[i - 1].end(),
                                  std::back_inserter(common));
            EXPECT_TRUE(common.empty());
            // With four values, leaving out the last two leaves exactly the other two: after {1,
            // 3} comes {2, 4}, then {1, 3} again. From six values on there is a choice, so no such
            // cycle is expected.
            if (n == 4 && i >= 2) {
                // Four values come as two fixed pairs that alternate.
                EXPECT_EQ(pairs[i], pairs[i - 2]);
            }
        }
    }
}

class GameMgrTaupeTest : public gametest::GameWorld {
protected:
    // The seed is set before a test body runs, so the draws made while the game is built already
    // depend on it.
    GameMgrTaupeTest() { Toolz::setSeed(0.5); }

    std::shared_ptr<GameMgrTaupe> startPlay(int stars = 0)
    {
        // The stars decide how long the play lasts, 30 s for none. Tests that need three monsters
        // or the later kinds pass 2, since those do not come up before 50 s.
        auto game = startGame<GameMgrTaupe>(stars);
        play(*game);
        return game;
    }

    // Ticks until the condition holds, at most that many frames; false when it never did.
    bool tickUntil(const std::function<bool()>& condition, int frames = 4000)
    {
        // The condition is tried before the first tick, so it may hold without a frame passing,
        // and once more after the last one. It runs every frame and may act as well as look; some
        // tests tap inside it.
        for (int i = 0; i < frames; ++i) {
            if (condition()) {
                return true;
            }
            t.tick();
        }
        return condition();
    }

    // The picture moves inside its clip while the monster rises or sinks, so this point is good
    // for the current frame and has to be asked for again after a tick.
    static pf::Point centre(const Monster& monster) { return monster.graf->localToGlobal({0, 0}); }

    void tap(pf::Point at)
    {
        // No tick is needed between or after the two events: the game judges the tap before this
        // returns, and the tests read status and score straight away.
        t.stage().pointer().press(at);
        t.stage().pointer().release(at);
    }

    // The first entry in that status whose kind passes the test, or null.
    static const Monster* find(const GameMgrTaupe& game, int status, const std::function<bool(int)>& kind)
    {
        // The pointer leads into the game's own list. It is to be used before the next tick, since
        // monsters come and go there.
        for (const Monster& monster : game.getMonsters()) {
            if (monster.status == status && kind(monster.frame)) {
                return &monster;
            }
        }
        return nullptr;
    }
    static bool good(int kind) { return kind <= 5; }
    static bool bad(int kind) { return kind >= 6; }

    // Where the art shows the monster of that spot and kind.
    static pf::Point shownPosition(const GameMgrTaupe::Spot& spot, int kind)
    {
        // A separate clip is made from the same art and stopped on the frame of the kind. The game
        // never moves this copy, so it gives the resting place to compare the risen monster with.
        auto clip = std::dynamic_pointer_cast<pf::MovieClip>(
            ApplicationDomainMgr::getInstance().createObject(std::string(GameMgrTaupe::APP_DOMAIN), spot.ref));
        clip->gotoAndStop(kind);
        auto graf = clip->getChildByName("mcMonster");
        return {graf->x(), graf->y()};
    }

    // Ticks over `ms` of play, one frame at a time, checking the monsters at each.
    void playFor(int ms, const std::function<void()>& check)
    {
        // The end is taken from the runtime's clock, not from the time of play, so the last frame
        // may run past it by less than one frame.
        const std::int64_t end = t.runtime().timerMs() + ms;
        while (t.runtime().timerMs() < end) {
            t.tick();
            check();
        }
    }
};

TEST_F(GameMgrTaupeTest, InitConvertsTheTappedPicturesAtBestQualityThenBuildsTheSceneAndReportsReadyOnce)
{
    // Whatever the quality was, the conversion ends on the initial one.
    ASSERT_TRUE(MySystem::initialQuality());
    t.stage().setQuality(pf::RenderQuality::Medium);
    auto game = std::make_shared<GameMgrTaupe>();
    // The steps of a normal start are done by hand here, because the state between init and the
    // ready report has to be seen.
    shell->game = game;
    record = std::make_shared<SavedDatasPelmoGame>();
    game->init(*shell, shell->gameContainer, record);
    EXPECT_EQ(shell->hudType, "score_time_life");
    // Init returns before the pictures are there: lives and length of play are set at once,
    // readiness follows some frames later.
    EXPECT_EQ(shell->ready, 0);
    EXPECT_EQ(game->getLife(), 5);
    EXPECT_EQ(game->getMaxTime(), 30000);
    ASSERT_TRUE(tickUntil([&] { return shell->ready > 0; }, 600));
    EXPECT_EQ(shell->ready, 1);
    EXPECT_EQ(t.stage().quality(), *MySystem::initialQuality());
    EXPECT_TRUE(isLoaded("game1_app.movie"));

    const auto& converter = game->getMonstersConverter();
    ASSERT_TRUE(converter);
    EXPECT_TRUE(converter->vConversion);
    // One converted picture per kind, 1 to 8; a tapped monster shows the one whose frame number
    // equals its kind.
    EXPECT_EQ(converter->vNBFrames, 8);

    // Bottom to top: background, back monsters, columns, front monsters, rocks.
    const auto& box = *shell->gameContainer;
    ASSERT_EQ(box.numChildren(), 5);
    EXPECT_EQ(box.getChildAt(1), game->getLayer(1));
    EXPECT_EQ(box.getChildAt(3), game->getLayer(2));
    const struct {
        int index;
        double x;
        double y;
    } scenery[] = {{0, 480, 320}, {2, 465, 391}, {4, 480, 556}};
    for (const auto& s : scenery) {
        SCOPED_TRACE(s.index);
        EXPECT_DOUBLE_EQ(box.getChildAt(s.index)->x(), s.x);
        EXPECT_DOUBLE_EQ(box.getChildAt(s.index)->y(), s.y);
    }
    EXPECT_TRUE(game->getMonsters().empty());
    t.tick(30);
    EXPECT_TRUE(game->getMonsters().empty()) << "nothing runs before the start";
    EXPECT_EQ(shell->ready, 1);
}

// The stage drawn into a picture; the pixel colour (0xRRGGBB) at a stage position.
class StageShot {
public:
    // The picture is taken at construction and does not follow the stage afterwards, so shots made
    // before and after a change can be compared. With a name, it is also written as a PNG to the
    // test's temporary directory.
    explicit StageShot(pf::Stage& stage, const std::string& name = "")
        : m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 960, 640))
    {
        pf::Renderer().renderStage(stage, m_surface);
        // Cairo asks for a flush before the pixels are read directly, as pixel() does.
        cairo_surface_flush(m_surface);
        if (!name.empty()) {
            pf::writePng(m_surface, ::testing::TempDir() + name);
        }
    }
    // The shot owns its surface, which is why copying is deleted: two copies would destroy the
    // same surface twice.
    ~StageShot() { cairo_surface_destroy(m_surface); }
    StageShot(const StageShot&) = delete;
    StageShot& operator=(const StageShot&) = delete;

    std::uint32_t pixel(pf::Point at) const
    {
        // A point off the picture reads as 0, the same as black, so it compares equal between any
        // two shots.
        if (at.x < 0 || at.y < 0 || at.x >= 960 || at.y >= 640) {
            return 0;
        }
        const unsigned char* data = cairo_image_surface_get_data(m_surface);
        const int stride = cairo_image_surface_get_stride(m_surface);
        // The stride is the length of a row in bytes and may exceed 960 * 4, so the row is found
        // in bytes before the cast to 32-bit pixels. The mask drops the alpha in the top byte.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<int>(at.y) * stride);
        return row[static_cast<int>(at.x)] & 0xFFFFFF;
    }

private:
    cairo_surface_t* m_surface;
};

TEST_F(GameMgrTaupeTest, AMonsterHiddenInItsHoleIsMaskedAndShowsOnceRisen)
{
    auto game = startGame<GameMgrTaupe>(2);
    // Taken before the play starts, this shows the bare scene that the risen monster is compared
    // with further down.
    const StageShot empty(t.stage());
    play(*game);
    t.tick();
    ASSERT_EQ(game->getMonsters().size(), 1u);
    const Monster& monster = game->getMonsters().front();
    const pf::Point hidden = centre(monster);
    {
        // Hidden in its hole, the monster shows nowhere: the picture is the same without it.
        const StageShot shot(t.stage());
        // No tick lies between the two shots, so a difference could come from nothing but this
        // monster's picture. It has to be made visible again, as the same monster is checked once
        // risen.
        monster.graf->setVisible(false);
        const StageShot without(t.stage());
        monster.graf->setVisible(true);
        for (double dx = -40; dx <= 40; dx += 20) {
            for (double dy = -40; dy <= 40; dy += 20) {
                const pf::Point at{hidden.x + dx, hidden.y + dy};
                EXPECT_EQ(shot.pixel(at), without.pixel(at)) << at.x << ", " << at.y;
            }
        }
    }
    t.advance(400);
    const pf::Point shown = centre(monster);
    EXPECT_NE(StageShot(t.stage()).pixel(shown), empty.pixel(shown));
    // Later, with three monsters at once and one just tapped.
    ASSERT_TRUE(tickUntil([&] { return game->getMonsters().size() == 3 && find(*game, 1, good); }));
    t.advance(300);
    const Monster* lowest = nullptr;
    for (const Monster& m : game->getMonsters()) {
        // Stage y grows downward, so the greatest y is the lowest on screen. The choice is made
        // anew after the 300 ms, as a monster tappable before may be leaving by now.
        if (m.status == 1 && (!lowest || centre(m).y > centre(*lowest).y)) {
            lowest = &m;
        }
    }
    tap(centre(*lowest));
    EXPECT_EQ(lowest->status, 2);
    t.advance(100);
    StageShot(t.stage(), "game1_scene.png");
}

TEST_F(GameMgrTaupeTest, MonstersRiseShowAndSinkOneAtATimeOnTheFirstSpotsAndKindsBeforeTwentySeconds)
{
    auto game = startPlay(2);
    t.tick();
    ASSERT_EQ(game->getMonsters().size(), 1u);
    // A copy on purpose: its status, kind and timer stay as they were on the first frame, while mc
    // and graf still lead to the game's live clips, whose positions are followed below.
    const Monster first = game->getMonsters().front();
    const GameMgrTaupe::Spot& spot = GameMgrTaupe::SPOT_TABLE[first.ref];
    EXPECT_EQ(first.status, 1);
    EXPECT_EQ(first.mc->parent(), game->getLayer(spot.layer).get());
    EXPECT_DOUBLE_EQ(first.mc->x(), spot.pos.x);
    EXPECT_DOUBLE_EQ(first.mc->y(), spot.pos.y);
    EXPECT_EQ(first.mc->currentFrame(), first.frame);
    EXPECT_FALSE(first.mc->isPlaying());
    EXPECT_EQ(first.graf->mask(), first.mc->getChildByName("mcMask"));
    // At the start of play the show time is 2 + 2r, so from 2 to just under 4. The lower bound
    // also leaves room for the half second a bad kind loses.
    EXPECT_GE(first.timer, 2 - 0.5);
    EXPECT_LT(first.timer, 4);

    const pf::Point shown = shownPosition(spot, first.frame);
    t.advance(400);
    EXPECT_NEAR(first.graf->x(), shown.x, 1e-6);
    EXPECT_NEAR(first.graf->y(), shown.y, 1e-6);

    ASSERT_TRUE(tickUntil([&] { return game->getMonsters().front().status == 2; }));
    // It sinks back into the hole over 0.3 s and leaves its layer then, its last step or so short of the end.
    t.advance(400);
    EXPECT_NEAR(first.graf->x(), shown.x + spot.delta.x, 5);
    EXPECT_NEAR(first.graf->y(), shown.y + spot.delta.y, 5);
    EXPECT_EQ(first.mc->parent(), nullptr);

    std::set<int> spots;
    std::set<int> kinds;
    // Runs up to 19 s of play and no further, since from 20 s a second monster and two more kinds
    // are allowed. With 5 s already played, 14000 ms remain.
    playFor(19000 - static_cast<int>(game->getTime() * 1000), [&] {
        // A failed ASSERT leaves just this lambda, not the test, so the play goes on ticking.
        ASSERT_LE(game->getMonsters().size(), 1u);
        for (const Monster& monster : game->getMonsters()) {
            spots.insert(monster.ref);
            kinds.insert(monster.frame);
        }
    });
    EXPECT_EQ(spots, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4}));

    std::size_t most = 0;
    std::set<int> later;
    // Another 45 s lead from 19 s to about 64 s, past the steps at 20, 50 and 60 s, so three
    // monsters, every kind and all nine spots become possible.
    playFor(45000, [&] {
        most = std::max(most, game->getMonsters().size());
        for (const Monster& monster : game->getMonsters()) {
            later.insert(monster.frame);
            EXPECT_EQ(monster.mc->parent() == game->getLayer(2).get(), monster.ref == 4 || monster.ref == 8);
        }
    });
    EXPECT_EQ(most, 3u);
    EXPECT_TRUE(later.count(6) + later.count(7) + later.count(8) > 0);
}

TEST_F(GameMgrTaupeTest, GoodMonstersTakeTheShowTimesInTheOrderTheGeneratorGivesThem)
{
    // Before 20 s every kind is good: each risen monster uses exactly the next number drawn.
    std::vector<double> drawn;
    // Numbers run 0, 0.1, 0.2 up to 0.9 and then start over, each being recorded as it is handed
    // out. The source is set before the game starts, so that drawn[0] is the first number the game
    // takes.
    t.runtime().randomSource().setSource([&drawn] {
        drawn.push_back(0.1 * static_cast<double>(drawn.size() % 10));
        return drawn.back();
    });
    auto game = startPlay();
    std::vector<double> timers;
    std::int64_t shownSince = -1;
    while (timers.size() < 5 && game->getTime() < 19) {
        t.tick();
        for (const Monster& monster : game->getMonsters()) {
            // A monster is seen on many frames; its time of appearance tells whether it has been
            // counted already.
            if (monster.status == 1 && monster.timeinit != shownSince) {
                shownSince = monster.timeinit;
                ASSERT_LT(monster.frame, 6);
                timers.push_back(monster.timer);
            }
        }
    }
    // The source refers to the local vector, so it must be taken out before the test body ends.
    t.runtime().randomSource().setSource({});
    ASSERT_EQ(timers.size(), 5u);
    for (std::size_t i = 0; i < timers.size(); ++i) {
        // Time 0 and kind 1 stand for every monster gathered here, as the time shown is the same
        // for all good kinds before 30 s. The first five are thus 2, 2.2, 2.4, 2.6 and 2.8 s.
        EXPECT_DOUBLE_EQ(timers[i], GameMgrTaupe::getShowTime(0, 1, drawn[i])) << i;
    }
}

TEST_F(GameMgrTaupeTest, TheCountdownShowsCeilingSecondsAndEndsThePlayOnce)
{
    auto game = startPlay();
    t.tick();
    EXPECT_EQ(shell->hud->getTimeCtr(), 30);
    ASSERT_TRUE(tickUntil([&] { return game->getTimeGame() < 0.25; }));
    EXPECT_GT(game->getTimeGame(), 0);
    EXPECT_EQ(shell->hud->getTimeCtr(), 1);
    EXPECT_EQ(shell->gameovers, 0);
    // Ten frames are about a third of a second, enough to use up the quarter that was left at
    // most.
    t.tick(10);
    EXPECT_EQ(shell->gameovers, 1);
    EXPECT_FALSE(game->isRunning());
    EXPECT_EQ(game->getTimeGame(), 0);
    EXPECT_EQ(shell->hud->getTimeCtr(), 0);
    game->switchPause(false);
    t.tick(60);
    EXPECT_EQ(shell->gameovers, 1) << "an ended play does not resume";
}

TEST_F(GameMgrTaupeTest, PausedTimeCountsForNeitherTheCountdownNorTheMonsters)
{
    auto game = startPlay();
    t.advance(1000);
    ASSERT_EQ(game->getMonsters().size(), 1u);
    const double timeGame = game->getTimeGame();
    const double time = game->getTime();
    const double timer = game->getMonsters().front().timer;
    game->switchPause(true);
    t.advance(10000);
    EXPECT_EQ(game->getTimeGame(), timeGame);
    EXPECT_EQ(game->getTime(), time);
    ASSERT_EQ(game->getMonsters().size(), 1u);
    EXPECT_EQ(game->getMonsters().front().timer, timer);
    game->switchPause(false);
    t.tick();
    // A single frame after ten paused seconds must take off one frame's time. The tolerance covers
    // the gap between 1/30 s and the clock's own step.
    EXPECT_NEAR(game->getTimeGame(), timeGame - 1.0 / 30, 0.002);
    EXPECT_NEAR(game->getTime(), time + 1.0 / 30, 0.002);
}

TEST_F(GameMgrTaupeTest, ATapOnAGoodMonsterScoresByItsReactionTimePausesIncluded)
{
    auto game = startPlay();
    t.tick();
    ASSERT_EQ(game->getMonsters().size(), 1u);
    // Still rising: the full 30.
    tap(centre(game->getMonsters().front()));
    const Monster& hit = game->getMonsters().front();
    EXPECT_EQ(hit.status, 2);
    // The tap replaces what was left of the show time with 0.6 s for leaving; the fade checked
    // below lies within it.
    EXPECT_DOUBLE_EQ(hit.timer, 0.6);
    EXPECT_EQ(game->getScoreValue(), 30);
    EXPECT_EQ(shell->hud->getScoreCtr(), 30);
    ASSERT_EQ(hit.graf->numChildren(), 1) << "the monster's children give way to its tapped picture";
    auto player = std::dynamic_pointer_cast<bitmapClip>(hit.graf->getChildAt(0));
    ASSERT_TRUE(player);
    EXPECT_EQ(player->currentFrame(), hit.frame);
    ASSERT_TRUE(player->bitmap());
    tap(centre(hit));
    EXPECT_EQ(game->getScoreValue(), 30) << "a leaving monster is not judged again";
    // The entry leaves the list when the monster is gone, and the reference with it, so the clips
    // are held on their own.
    const auto graf = hit.graf;
    const auto mc = hit.mc;
    t.advance(150);
    EXPECT_DOUBLE_EQ(graf->alpha(), 1);
    t.advance(400);
    EXPECT_DOUBLE_EQ(graf->alpha(), 0);
    ASSERT_TRUE(tickUntil([&] { return mc->parent() == nullptr; }, 10));

    // Tapped 1100 ms after it appeared, 400 of them paused: 24.
    ASSERT_TRUE(tickUntil([&] { return !game->getMonsters().empty(); }));
    const std::int64_t shownAt = game->getMonsters().front().timeinit;
    // Advances by what is missing to 700 ms since the appearance: if 33 ms have passed, by 667.
    // The 400 paused milliseconds then make 1100.
    t.advance(700 - (t.runtime().timerMs() - shownAt));
    game->switchPause(true);
    t.advance(400);
    game->switchPause(false);
    ASSERT_EQ(t.runtime().timerMs() - shownAt, 1100);
    game->onTap(centre(game->getMonsters().front()));
    // The first 30 plus 30 - 600 / 100 = 24. Were the pause left out, 700 ms would give 28 and a
    // total of 58.
    EXPECT_EQ(game->getScoreValue(), 54);
    EXPECT_EQ(game->getLife(), 5);
}

TEST_F(GameMgrTaupeTest, TapsOutsideAMonsterOrWhilePausedJudgeNothing)
{
    auto game = startPlay();
    t.advance(400);
    ASSERT_EQ(game->getMonsters().size(), 1u);
    const pf::Point at = centre(game->getMonsters().front());
    tap({at.x + 150, at.y + 150});
    game->switchPause(true);
    tap(at);
    EXPECT_EQ(game->getMonsters().front().status, 1);
    EXPECT_EQ(game->getScoreValue(), 0);
    game->switchPause(false);
    tap(at);
    // The clock stands still through these taps and the pause, so the reaction time is still below
    // 500 ms and the full 30 are due.
    EXPECT_EQ(game->getScoreValue(), 30);
}

TEST_F(GameMgrTaupeTest, BadMonstersCostALifeEachAndTheLastLifeEndsThePlayOnce)
{
    auto game = startPlay(2);
    int taps = 0;
    const bool ended = tickUntil(
        [&] {
            // The tap happens inside the condition, at most one per frame. It puts the monster in
            // status 2, so the next search passes over it and no monster is charged twice.
            if (const Monster* monster = find(*game, 1, bad)) {
                const int score = game->getScoreValue();
                tap(centre(*monster));
                ++taps;
                EXPECT_EQ(game->getLife(), 5 - taps);
                EXPECT_EQ(shell->hud->getLifeCtr(), 5 - taps);
                EXPECT_EQ(game->getScoreValue(), score);
            }
            return shell->gameovers > 0;
        },
        85 * 30);
    ASSERT_TRUE(ended);
    EXPECT_EQ(taps, 5);
    EXPECT_EQ(shell->gameovers, 1);
    EXPECT_EQ(game->getLife(), 0);
    EXPECT_FALSE(game->isRunning());
    const double left = game->getTimeGame();
    // Time is left over, which shows that the fifth life and not the countdown ended the play.
    EXPECT_GT(left, 0);
    t.tick(60);
    EXPECT_EQ(game->getTimeGame(), left);
    EXPECT_EQ(shell->gameovers, 1);
}

TEST_F(GameMgrTaupeTest, OneTapJudgesEveryShownMonsterUnderTheFinger)
{
    auto game = startPlay(2);
    ASSERT_TRUE(tickUntil([&] {
        const auto& all = game->getMonsters();
        return std::count_if(all.begin(), all.end(), [](const Monster& m) { return m.status == 1 && m.frame <= 5; }) >=
               2;
    }));
    std::vector<const Monster*> shown;
    for (const Monster& monster : game->getMonsters()) {
        if (monster.status == 1 && monster.frame <= 5) {
            shown.push_back(&monster);
        }
    }
    // The second monster is brought over the first.
    const Monster& a = *shown[0];
    const Monster& b = *shown[1];
    const pf::Point at = centre(a);
    // Moving the clip by the distance between the two centres lays b exactly on a. No tick follows
    // before the tap, so nothing moves either of them and the pointers stay good.
    b.mc->setX(b.mc->x() + (at.x - centre(b).x));
    b.mc->setY(b.mc->y() + (at.y - centre(b).y));
    const int score = game->getScoreValue();
    game->onTap(at);
    EXPECT_EQ(a.status, 2);
    EXPECT_EQ(b.status, 2);
    // Ten points is the least a good monster gives, so two of them make at least 20 whatever their
    // reaction times.
    EXPECT_GE(game->getScoreValue(), score + 20);
}

TEST_F(GameMgrTaupeTest, ResetStartsAFreshPlayWithTheTimeOfTheUpdatedRecord)
{
    auto game = startPlay();
    ASSERT_TRUE(tickUntil([&] {
        if (const Monster* monster = find(*game, 1, good)) {
            tap(centre(*monster));
        }
        return shell->gameovers > 0;
    }));
    EXPECT_GT(game->getScoreValue(), 0);
    // Copied before the reset, which must keep them: the next play then still leaves out the last
    // pair of this one.
    const auto spots = game->getSpotQueueSave();
    const auto kinds = game->getMonsterQueueSave();
    // The shell raised the record at the game over.
    record->setNbStars(1);
    game->reset();
    EXPECT_EQ(game->getLife(), 5);
    EXPECT_EQ(shell->hud->getLifeCtr(), 5);
    EXPECT_EQ(game->getScoreValue(), 0);
    EXPECT_EQ(shell->hud->getScoreCtr(), 0);
    EXPECT_EQ(game->getMaxTime(), 60000);
    EXPECT_EQ(game->getTimeGame(), 60);
    EXPECT_TRUE(game->getMonsters().empty());
    EXPECT_EQ(game->getLayer(1)->numChildren() + game->getLayer(2)->numChildren(), 0);
    EXPECT_EQ(game->getSpotQueueSave(), spots);
    EXPECT_EQ(game->getMonsterQueueSave(), kinds);
    EXPECT_EQ(shell->ready, 1) << "a reset reports nothing";

    shell->hud->switchPause(false);
    game->startGame();
    EXPECT_EQ(game->getTime(), 0);
    // 31 s pass the former limit of 30 s, so a game still using the old record would have ended a
    // second time by now.
    t.advance(31000);
    EXPECT_EQ(shell->gameovers, 1);
    EXPECT_NEAR(game->getTimeGame(), 29, 0.1);
    ASSERT_TRUE(tickUntil([&] { return shell->gameovers > 1; }, 31 * 30));
    EXPECT_EQ(shell->gameovers, 2);
}

TEST_F(GameMgrTaupeTest, DestroyUnloadsTheAppClipsLeavesTheSceneAndStopsEverything)
{
    auto game = startPlay();
    t.advance(500);
    ASSERT_FALSE(game->getMonsters().empty());
    // The game lets go of its converter when destroyed; this handle keeps it reachable to see that
    // it was destroyed too.
    const auto converter = game->getMonstersConverter();
    tap(centre(game->getMonsters().front()));
    const int score = game->getScoreValue();
    shell->killGame();
    EXPECT_TRUE(converter->isDestroyed());
    EXPECT_FALSE(game->getMonstersConverter());
    EXPECT_FALSE(isLoaded("game1_app.movie"));
    EXPECT_FALSE(ApplicationDomainMgr::getInstance().getDomain("game1_app"));
    EXPECT_EQ(shell->gameContainer->numChildren(), 5) << "the shell releases the scene";
    EXPECT_TRUE(game->getMonsters().empty());
    tap({480, 320});
    // Longer than the 30 s of play, so a countdown still running would report a game over.
    t.advance(40000);
    EXPECT_EQ(game->getScoreValue(), score);
    EXPECT_EQ(shell->gameovers, 0);
}

TEST_F(GameMgrTaupeTest, DestroyWhileLoadingReportsNothing)
{
    auto game = std::make_shared<GameMgrTaupe>();
    shell->game = game;
    game->init(*shell, shell->gameContainer, std::make_shared<SavedDatasPelmoGame>());
    shell->killGame();
    // The frames give the interrupted loading time to finish, so that a late ready report or scene
    // would show.
    t.tick(200);
    EXPECT_EQ(shell->ready, 0);
    EXPECT_EQ(shell->gameContainer->numChildren(), 0);
    EXPECT_FALSE(isLoaded("game1_app.movie"));
}

} // namespace
