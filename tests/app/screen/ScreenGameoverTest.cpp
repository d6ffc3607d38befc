/*
 * Drives the game-over screen frame by frame inside a fake shell and checks what it shows, how it
 * counts the points up, how it turns remaining lives into flying points, and when it takes input.
 * A test usually builds a HUD, shows a screen for a score, ticks past the fade-in, then counts
 * frames until the screen reports ready. The frame numbers in the tests start at the end of the
 * fade-in, so the first tick after it is frame 1. The host's log of "ready", "close" and "end" is
 * the shared record of how far the screen has got, and it is emptied whenever a new screen is
 * shown.
 */
#include "app/screen/ScreenGameover.hpp"

#include "app/game/IGameMgr.hpp"
#include "app/game/IGameShell.hpp"
#include "app/game/hud/MyPelmoHUD.hpp"
#include "app/screen/MyPointsAnim.hpp"
#include "app/screen/MySparkles.hpp"
#include "app/screen/ScreenBlackPlayAgain.hpp"
#include "app/screen/ScreenBlackToGUI.hpp"
#include "app/shell/score/MyScorePelmo.hpp"
#include "app/ui/MyCounter.hpp"
#include "framework/assets/AssetDesc.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "platform/movie/MovieClip.hpp"
#include "platform/text/TextField.hpp"
#include "tests/app/screen/ScreenTestWorld.hpp"
#include "toolkit/soundManager.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using screentest::childAt;
using Log = std::vector<std::string>;

// A running game with no behaviour. It returns no score or saved data, so what the screen displays
// comes from the score passed to its constructor.
class FakeGame : public IGameMgr {
public:
    void init(IGameShell&, const pf::SpritePtr&, std::shared_ptr<SavedDatasPelmoGame>) override {}
    void reset(std::shared_ptr<SavedDatasPelmoGame>) override {}
    void destroy() override {}
    void switchPause(bool) override {}
    // Same id as missionId in GameHost, so the shell and the game give one answer whichever is
    // asked; the menu case of the controls test expects "6" on the next screen.
    std::string gameId() const override { return "6"; }
    std::shared_ptr<MyScore> getScore() override { return nullptr; }
    std::shared_ptr<SavedDatasPelmoGame> getDatas() override { return nullptr; }
    void startGame() override {}
};

// The shell's part for the game-over screen: a screen host that is also the game host, with a running game of id
// "6" and the HUD the test gives it; it counts the game-over reports.
class GameHost : public screentest::TestHost, public IGameShell {
public:
    using TestHost::TestHost;

    void onGameReady() override {}
    void onGameAborted() override {}
    void onGameover(std::shared_ptr<MyScore>, std::shared_ptr<SavedDatasPelmoGame>) override { ++gameovers; }
    std::shared_ptr<IMyHUD> enableGameHUD(std::string_view) override { return nullptr; }
    std::shared_ptr<IMyHUD> getCurGameHUD() const override { return hud; }
    std::shared_ptr<IGameMgr> getCurGame() const override { return game; }
    const std::string& gameId() const override { return missionId; }
    void setGameSavedDatas(std::string_view, const SavedDatasPelmoGame&) override {}
    void openInGameHelp(bool) override {}

    // A member rather than a literal in gameId(), because that method returns a reference that has
    // to outlive the call.
    std::string missionId = "6";
    // Null until withHUD() runs, which is how the tests get a screen without a HUD.
    std::shared_ptr<MyPelmoHUD> hud;
    std::shared_ptr<FakeGame> game = std::make_shared<FakeGame>();
    // Stays 0 when the count-up takes the last life: emptying the gauge on this screen must not be
    // reported as another game over.
    int gameovers = 0;
};

// A score with star thresholds 1, 1600 and 2500, so 100 earns one star, 1600 two and 2600 three.
// maxStar caps the result: points(2600, 1) earns one star.
std::shared_ptr<MyScorePelmo> points(double value, int maxStar = 3)
{
    return std::make_shared<MyScorePelmo>(value, 1, 1600, 2500, maxStar);
}

// Owns the host, the HUD's layer and the current screen. Both withHUD() and show() destroy what
// they replace, so one test can run many cases in a loop.
class Gameover : public screentest::ScreenWorld {
protected:
    Gameover()
    {
        games = std::make_unique<GameHost>(*stores);
        t.stage().addChild(hudLayer);
    }
    // The host goes last: the HUD was initialised with a reference to it and the screen was shown
    // through it, so both are destroyed while it still exists.
    ~Gameover() override
    {
        if (screen) {
            screen->destroy();
        }
        if (games->hud) {
            games->hud->destroy();
        }
        games.reset();
    }

    // A HUD of the type over the game; lives < 0 leaves the gauge as it starts.
    void withHUD(std::string_view type, int lives = -1)
    {
        if (games->hud) {
            games->hud->destroy();
        }
        games->hud = std::make_shared<MyPelmoHUD>();
        games->hud->init(*games, hudLayer, type);
        if (lives >= 0) {
            games->hud->updateLifeCtr(lives, false, false, false);
        }
    }

    // Call withHUD() first when the case needs a gauge. The old screen is destroyed before the log
    // and next are cleared, so nothing it reports on the way out can leak into the new case.
    void show(std::shared_ptr<MyScorePelmo> score, bool isBest = false)
    {
        if (screen) {
            screen->destroy();
        }
        games->log.clear();
        games->next.reset();
        screen = std::make_shared<ScreenGameover>(std::move(score), isBest);
        games->show(t.stage(), screen);
    }

    // Frames until the fade-in has ended: the count-up phase has begun or the screen is ready.
    void fadeIn()
    {
        // The effects container exists only during the count-up, so its appearance marks the end
        // of the fade. A score of 0 skips that phase and goes straight to ready, hence the second
        // condition. The limit of 30 frames turns a stuck fade into a failure instead of an
        // endless loop.
        for (int i = 0; i < 30 && !screen->getLife2ScoreContainer() && !screen->isReady(); ++i) {
            t.tick();
        }
        // A failed ASSERT leaves only this helper, not the calling test, so tests that go on to
        // use the container assert it again themselves.
        ASSERT_TRUE(screen->getLife2ScoreContainer() || screen->isReady());
        EXPECT_EQ(screen->getMenuAsset()->alpha(), 1.0);
    }

    // Runs count-up frames until the screen is ready; the number of frames.
    int untilReady(int most = 400)
    {
        int frames = 0;
        // The cap ends the loop if the screen never becomes ready. Reaching it is not a failure in
        // itself, so callers check the frame count, the score or isReady() afterwards.
        while (!screen->isReady() && frames < most) {
            t.tick();
            ++frames;
        }
        return frames;
    }

    int lives() const { return games->hud->getLifeCtr(); }
    // Number of instances of an asset now in use. Tests take it before showing a screen and
    // compare later values with that baseline, since other users of the asset may already hold
    // some. The id must belong to a known asset, as the descriptor is dereferenced directly.
    static std::size_t used(const std::string& id)
    {
        return AssetsMgr::getInstance().getAssetDescById(id)->usedInstances.size();
    }

    std::unique_ptr<GameHost> games;
    pf::SpritePtr hudLayer = std::make_shared<pf::Sprite>();
    std::shared_ptr<ScreenGameover> screen;
};

TEST_F(Gameover, ArtHoldsEveryPartTheScreenReads)
{
    auto box = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(
        AssetsMgr::getInstance().getAssetInstance("main_screen_Gameover")->content());
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->findChild<pf::TextField>("txtMessage"));
    EXPECT_TRUE(box->findChild<pf::TextField>("txtScore"));
    auto pictos = box->findChild<pf::MovieClip>("mcPictos");
    ASSERT_TRUE(pictos);
    // One frame for each result from 0 to 3 stars; the screen stops on frame stars + 1.
    EXPECT_EQ(pictos->totalFrames(), 4);
    for (const char* name : {"mcStar0", "mcStar1", "mcStar2"}) {
        EXPECT_TRUE(box->getChildByName(name)) << name;
    }
    EXPECT_TRUE(box->findChild<pf::DisplayObjectContainer>("btMenu"));
    EXPECT_TRUE(box->findChild<pf::DisplayObjectContainer>("btPlayAgain"));

    // Six digits: wider than any score of a play (five lives and the points of 90 s).
    auto digits = box->findChild<pf::DisplayObjectContainer>("mcScore");
    ASSERT_TRUE(digits);
    MyCounter counter(digits, 987654);
    for (int i = 0; i < 6; ++i) {
        auto clip = digits->findChild<pf::MovieClip>("mc" + std::to_string(i));
        ASSERT_TRUE(clip) << i;
        EXPECT_EQ(clip->totalFrames(), 11);
        // A digit d sits on frame d + 1, and mc0 is the units place. For 987654, mc0 shows 4 on
        // frame 5 and mc5 shows 9 on frame 10.
        EXPECT_EQ(clip->currentFrame(), 1 + (4 + i) % 10) << i;
    }
    counter.destroy();

    // The flying points: a bitmap clip, drawn once shown, of a symbol whose text component shows "+100".
    auto fx =
        std::dynamic_pointer_cast<BitmapMovieClip>(AssetsMgr::getInstance().getAssetInstance("main_FX_100")->content());
    ASSERT_TRUE(fx);
    t.stage().addChild(fx);
    t.tick(3);
    EXPECT_GT(fx->getBounds(fx.get()).width, 0);
    // The bounds above prove only that something was drawn, so the wording is read from a
    // separately created instance of the symbol.
    auto symbol = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(
        ApplicationDomainMgr::getInstance().space("")->create("main_FX_100"));
    ASSERT_TRUE(symbol);
    auto txt = symbol->findChild<pf::TextField>("txt");
    ASSERT_TRUE(txt);
    EXPECT_EQ(txt->text(), "+100");
    EXPECT_TRUE(AssetsMgr::getInstance().getAssetInstance("main_FX_star"));
}

TEST_F(Gameover, MessageStarsAndJingleFollowTheResult)
{
    struct Case {
        const char* name;
        std::shared_ptr<MyScorePelmo> score;
        bool isBest;
        int stars;
        const char* message;
        const char* jingle;
    };
    // The rows fix the order of the rules. Zero points lose even with the best flag set; otherwise
    // the best flag overrides the star message, so 1700 gives "BEST SCORE!!!" and not the "Super!"
    // of two stars. Any points at all win the cheerful jingle: 50 under a first threshold of 100
    // earns no star but still reads "Not Bad!".
    const Case cases[] = {
        {"no score", nullptr, false, 0, "You lose!", "JinglePerdu.mp3"},
        {"zero points, best flag", points(0), true, 0, "You lose!", "JinglePerdu.mp3"},
        {"points below the first star", std::make_shared<MyScorePelmo>(50, 100, 1600, 2500), false, 0, "Not Bad!",
         "JingleGagne.mp3"},
        {"one star", points(100), false, 1, "Not Bad!", "JingleGagne.mp3"},
        {"two stars", points(1600), false, 2, "Super!", "JingleGagne.mp3"},
        {"three stars", points(2600), false, 3, "BRAVO!!!", "JingleGagne.mp3"},
        {"three stars capped to one", points(2600, 1), false, 1, "Not Bad!", "JingleGagne.mp3"},
        {"new best", points(1700), true, 2, "BEST SCORE!!!", "JingleGagne.mp3"},
    };
    withHUD(MyPelmoHUD::TYPE_SCORE_TIME);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Started anew for each case, so that the empty musicId() below shows that opening the
        // screen stopped it.
        soundManager::getInstance().playMusic(std::string("Musique2.mp3"));
        show(c.score, c.isBest);
        EXPECT_EQ(screen->getTxtMessage()->text(), c.message);
        EXPECT_EQ(screen->getTxtScore()->text(), "Score : ");
        EXPECT_EQ(screen->getJingle(), c.jingle);
        EXPECT_FALSE(soundManager::getInstance().musicId().has_value());
        EXPECT_EQ(std::dynamic_pointer_cast<pf::MovieClip>(screen->getPictos())->currentFrame(), c.stars + 1);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(screen->getStar(i)->visible(), i < c.stars) << i;
        }
        // No frame has run yet: the message and stars are set at once, while the counter waits at
        // 0 and the picture is still fully transparent.
        EXPECT_EQ(screen->getScoreCtr(), 0);
        EXPECT_EQ(screen->getMenuAsset()->alpha(), 0.0);
    }
}

TEST_F(Gameover, NoPointsIsReadyAtTheEndOfTheFadeAndKeepsTheLives)
{
    // An unreadable score counts as 0 as well.
    for (auto score : {std::shared_ptr<MyScorePelmo>(), points(0), points(std::nan(""))}) {
        SCOPED_TRACE(score ? std::to_string(score->score()) : "null");
        withHUD(MyPelmoHUD::TYPE_SCORE_TIME_LIFE, 3);
        show(score);
        t.tick();
        EXPECT_FALSE(screen->isReady());
        fadeIn();
        EXPECT_TRUE(screen->isReady());
        EXPECT_EQ(games->log, Log{"ready"});
        EXPECT_FALSE(screen->getLife2ScoreContainer());
        // Long enough for two lives to be converted if a count-up had wrongly begun, since
        // conversions come 25 frames apart. The log must also still hold a single "ready".
        t.tick(60);
        EXPECT_EQ(lives(), 3);
        EXPECT_EQ(screen->getScoreCtr(), 0);
        EXPECT_EQ(games->log, Log{"ready"});
    }
}

TEST_F(Gameover, CountUpClimbsByWholeStepsToTheScore)
{
    struct Case {
        int points;
        int framesToReady;
        std::vector<int> first;
    };
    // The counter moves in whole steps and lands exactly on the score. 100 climbs by 5 and takes
    // 20 frames; 2500 opens with larger, shrinking steps of 125, 115 and 110; 3 is less than one
    // step of 5 and is reached in a single frame.
    const Case cases[] = {
        {3, 1, {3}},
        {100, 20, {5, 10, 15}},
        {2500, 93, {125, 240, 350}},
    };
    // The pass without a HUD has to come first, because nothing in this test removes a HUD once
    // withHUD() has made one.
    for (const bool hasHUD : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.points) + (hasHUD ? " with a HUD without lives" : " without a HUD"));
            if (hasHUD) {
                withHUD(MyPelmoHUD::TYPE_SCORE_TIME);
            }
            show(points(c.points));
            fadeIn();
            ASSERT_TRUE(screen->getLife2ScoreContainer());
            EXPECT_EQ(screen->getLife2ScoreContainer()->parent(), screen->getContainer().get());
            EXPECT_FALSE(screen->isReady());
            int frames = 0;
            for (int value : c.first) {
                t.tick();
                ++frames;
                EXPECT_EQ(screen->getScoreCtr(), value);
            }
            // Adds to the frames already ticked above, so the total covers the whole count-up. For
            // 3 points the screen is ready by now and this adds 0.
            frames += untilReady();
            EXPECT_EQ(frames, c.framesToReady);
            EXPECT_EQ(screen->getScoreCtr(), c.points);
            EXPECT_FALSE(screen->getLife2ScoreContainer());
            EXPECT_EQ(games->log, Log{"ready"});
        }
    }
}

TEST_F(Gameover, LivesFlyIntoThePointsOneByOne)
{
    withHUD(MyPelmoHUD::TYPE_SCORE_TIME_LIFE, 5);
    ASSERT_EQ(lives(), 5);
    // Baselines taken before the screen exists, to show at the end that the effects gave back
    // their instances.
    const std::size_t stars = used("main_FX_star");
    const std::size_t hundreds = used("main_FX_100");
    show(points(1500));
    fadeIn();
    auto fx = screen->getLife2ScoreContainer();
    ASSERT_TRUE(fx);
    // The effects container is the topmost child, so the flights pass over the rest of the screen.
    EXPECT_EQ(screen->getContainer()->getChildAt(screen->getContainer()->numChildren() - 1), fx);

    // The highest kept icon, and mcScore's place, in the effects' coordinates.
    auto startOf = [&] {
        auto icon = games->hud->getHighLifeDisp();
        return fx->globalToLocal(icon->parent()->localToGlobal({icon->x(), icon->y()}));
    };
    auto score = screen->getScoreContainer();
    const pf::Point target = fx->globalToLocal(screen->getContainer()->localToGlobal({score->x(), score->y()}));

    // One life is taken on the first frame and another every 25 frames after it.
    const int conversions[] = {1, 26, 51, 76, 101};
    std::vector<pf::Point> starts;
    std::shared_ptr<MyPointsAnim> first;
    // Effects alive just after each conversion. A flight lasts 91 frames, so the one begun on
    // frame 1 is gone by frame 101 and the fifth conversion leaves the count at 4.
    const std::size_t running[] = {1, 2, 3, 4, 4};
    int frame = 0;
    int expected = 5;
    for (int at : conversions) {
        // Read before the tick that takes the life, since afterwards the highest icon is already
        // the next one.
        const pf::Point start = startOf();
        starts.push_back(start);
        // Stops one frame short of the conversion and checks on the way that no life goes early.
        while (frame < at - 1) {
            t.tick();
            ++frame;
            ASSERT_EQ(lives(), expected) << frame;
        }
        t.tick();
        ++frame;
        --expected;
        ASSERT_EQ(lives(), expected) << frame;
        const auto& procs = screen->getLife2ScoreProcs();
        // An effect is keyed by the gauge's value before its life was taken: going from 5 to 4
        // creates entry "5".
        auto entry = procs.find(std::to_string(expected + 1));
        ASSERT_NE(entry, procs.end()) << frame;
        EXPECT_EQ(entry->second.id, std::to_string(expected + 1));
        EXPECT_EQ(procs.size(), running[starts.size() - 1]);
        // Holds on to the first points clip so that its final state can be checked after its entry
        // has left the map.
        if (!first) {
            first = entry->second.points;
        }
        EXPECT_EQ(entry->second.sparkles->x(), start.x);
        EXPECT_EQ(entry->second.sparkles->y(), start.y);
        EXPECT_EQ(entry->second.points->x(), start.x);
        EXPECT_EQ(entry->second.points->y(), start.y);
        // The points draw above the sparkles.
        EXPECT_GT(fx->getChildIndex(entry->second.points.get()), fx->getChildIndex(entry->second.sparkles.get()));
    }
    EXPECT_NE(starts.front().x, starts.back().x);

    // The first flight ended on its 91st frame, exactly on mcScore, and left the effects.
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->x(), target.x, 1e-9);
    EXPECT_NEAR(first->y(), target.y, 1e-9);
    EXPECT_EQ(first->alpha(), 0.0);
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_FALSE(screen->getLife2ScoreProcs().contains("5"));

    frame += untilReady();
    // The last flight starts on frame 101 and ends on its 91st frame, 101 + 90 = 191. The screen
    // waits for it although the counter may have reached the score earlier.
    EXPECT_EQ(frame, 191);
    EXPECT_EQ(screen->getScoreCtr(), 1500);
    EXPECT_EQ(lives(), 0);
    EXPECT_EQ(games->gameovers, 0);
    EXPECT_EQ(games->log, Log{"ready"});
    EXPECT_FALSE(screen->getLife2ScoreContainer());
    EXPECT_EQ(fx->parent(), nullptr);
    EXPECT_EQ(used("main_FX_star"), stars);
    EXPECT_EQ(used("main_FX_100"), hundreds);
}

TEST_F(Gameover, LivesBeyondTheIconsAreTakenWithoutAnEffect)
{
    // Seven lives on a gauge of five icons.
    withHUD(MyPelmoHUD::TYPE_SCORE_TIME_LIFE, 7);
    ASSERT_EQ(lives(), 7);
    // With more lives than icons there is no highest icon, hence no place for a flight to start
    // from.
    ASSERT_EQ(games->hud->getHighLifeDisp(), nullptr);
    show(points(1500));
    fadeIn();
    std::set<std::string> effects;
    std::vector<int> livesAtEffect;
    // Steps by hand instead of calling untilReady(), because the effects have to be inspected
    // after every frame.
    for (int frame = 0; frame < 400 && !screen->isReady(); ++frame) {
        t.tick();
        for (const auto& [id, proc] : screen->getLife2ScoreProcs()) {
            // The insert succeeds only the first time an id is seen, so the gauge is recorded once
            // per effect, in order of appearance.
            if (effects.insert(id).second) {
                livesAtEffect.push_back(lives());
            }
        }
    }
    ASSERT_TRUE(screen->isReady());
    EXPECT_EQ(effects, (std::set<std::string>{"1", "2", "3", "4", "5"}));
    // The lives numbered 7 and 6 go without an effect; the first effect is "5", by which time the
    // gauge reads 4.
    EXPECT_EQ(livesAtEffect, (std::vector<int>{4, 3, 2, 1, 0}));
    EXPECT_EQ(lives(), 0);
    EXPECT_EQ(screen->getScoreCtr(), 1500);
    EXPECT_EQ(games->gameovers, 0);
}

TEST_F(Gameover, PauseHoldsTheCountUpAndTheLives)
{
    withHUD(MyPelmoHUD::TYPE_SCORE_TIME_LIFE, 2);
    show(points(400));
    fadeIn();
    // Frame 1 takes the first of the two lives; the next is due on frame 26.
    t.tick(3);
    const int shown = screen->getScoreCtr();
    EXPECT_EQ(lives(), 1);
    screen->switchPause(true);
    t.tick(40);
    EXPECT_EQ(screen->getScoreCtr(), shown);
    EXPECT_EQ(lives(), 1);
    screen->switchPause(false);
    // The 40 paused frames do not count: 3 + 22 = 25 frames have run, so the second life is still
    // there and goes on the next tick.
    t.tick(22);
    EXPECT_EQ(lives(), 1);
    t.tick();
    EXPECT_EQ(lives(), 0);
    untilReady();
    EXPECT_EQ(screen->getScoreCtr(), 400);
}

TEST_F(Gameover, ControlsLeadToTheBlackScreensOnceReady)
{
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* next;
    };
    // The code is captured by value, because the returned function runs after keyOf has returned.
    auto keyOf = [this](std::uint32_t code) { return [this, code] { key(*screen, code); }; };
    const Case cases[] = {
        {"menu button", [this] { tap(screen->getBtMenuContainer()); }, "gui"},
        {"play-again button", [this] { tap(screen->getBtPlayAgainContainer()); }, "again"},
        {"back key", keyOf(pf::Keys::Back), "again"},
        {"menu key", keyOf(pf::Keys::Menu), "gui"},
        {"another key", keyOf(pf::Keys::Left), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        withHUD(MyPelmoHUD::TYPE_SCORE_TIME_LIFE, 1);
        show(points(200));
        games->lock(false);
        // The same input is tried before the fade, right after it and five frames into the
        // count-up. It must be ignored each time, so the log stays empty until the screen is
        // ready.
        c.act();
        fadeIn();
        c.act();
        t.tick(5);
        c.act();
        EXPECT_FALSE(screen->isReady());
        EXPECT_EQ(games->log, Log{});
        untilReady();
        ASSERT_TRUE(screen->isReady());

        c.act();
        if (std::string(c.next).empty()) {
            EXPECT_EQ(games->log, Log{"ready"});
            EXPECT_FALSE(games->next);
            continue;
        }
        EXPECT_EQ(games->log, (Log{"ready", "close"}));
        if (std::string(c.next) == "gui") {
            auto gui = std::dynamic_pointer_cast<ScreenBlackToGUI>(games->next);
            ASSERT_TRUE(gui);
            EXPECT_FALSE(gui->ignoreOpenTrans());
            EXPECT_EQ(gui->gameId(), std::optional<std::string>("6"));
        } else {
            EXPECT_TRUE(std::dynamic_pointer_cast<ScreenBlackPlayAgain>(games->next));
        }
        // The host is unlocked again and the input repeated, along with a Back key that could ask
        // for a different screen. The choice already made stands, and "close" is logged only once.
        games->lock(false);
        c.act();
        key(*screen, pf::Keys::Back);
        EXPECT_EQ(games->log, (Log{"ready", "close"}));
        // The closing fade is under way after 100 and over by 250. "end" is logged and the screen
        // destroyed only then, not when the button is pressed.
        t.advance(100);
        EXPECT_FALSE(screen->isDestroyed());
        EXPECT_LT(screen->getMenuAsset()->alpha(), 1.0);
        t.advance(150);
        EXPECT_EQ(games->log, (Log{"ready", "close", "end"}));
        EXPECT_TRUE(screen->isDestroyed());
    }
}

TEST_F(Gameover, DestroyReleasesTheEffectsAndStopsTheTick)
{
    withHUD(MyPelmoHUD::TYPE_SCORE_TIME_LIFE, 5);
    const std::size_t stars = used("main_FX_star");
    const std::size_t hundreds = used("main_FX_100");
    const std::size_t pictures = used("main_screen_Gameover");
    show(points(1500));
    fadeIn();
    t.tick(30);
    // After 30 frames the lives due on frames 1 and 26 have been taken, leaving two flights and 3
    // of the 5 lives.
    EXPECT_EQ(screen->getLife2ScoreProcs().size(), 2u);
    // The 30 star instances are the total over both running effects, whereas each flight uses just
    // one points clip.
    EXPECT_EQ(used("main_FX_star"), stars + 30);
    EXPECT_EQ(used("main_FX_100"), hundreds + 2);
    auto layer = screen->getContainer();
    auto fx = screen->getLife2ScoreContainer();

    screen->destroy();
    EXPECT_EQ(used("main_FX_star"), stars);
    EXPECT_EQ(used("main_FX_100"), hundreds);
    EXPECT_EQ(used("main_screen_Gameover"), pictures);
    EXPECT_TRUE(screen->getLife2ScoreProcs().empty());
    EXPECT_EQ(fx->parent(), nullptr);
    // A destroyed screen answers -1, which cannot be mistaken for a counter still at 0.
    EXPECT_EQ(screen->getScoreCtr(), -1);
    // Runs on to frame 90, past the conversions due on frames 51 and 76. The gauge staying at 3
    // shows that the screen no longer ticks.
    t.tick(60);
    EXPECT_EQ(lives(), 3);
    EXPECT_EQ(games->log, Log{});

    // Destroyed during its closing fade, the screen reports no end.
    withHUD(MyPelmoHUD::TYPE_SCORE_TIME);
    show(points(10));
    fadeIn();
    untilReady();
    key(*screen, pf::Keys::Menu);
    t.tick(2);
    screen->destroy();
    // Twice the time in which the controls test sees the closing fade finish, so an "end" still
    // pending would have been logged by now.
    t.advance(500);
    EXPECT_EQ(games->log, (Log{"ready", "close"}));
}

} // namespace
