/*
 * Checks the frame shared by the games: ready once the scene is built, pause and resume, the
 * countdown, reset and destroy. ProbeGame stays paused after ready until startGame sets its Count
 * mode, which records the elapsed time of each tick and passes it to runCountdown. From there the
 * time reaches the HUD and, at zero, the shell's game over, which pauses the game again. The hooks
 * log their names in calls, so the tests can compare their order.
 */
#include "app/game/GameMgrFrame.hpp"

#include "framework/assets/AssetInstance.hpp"
#include "tests/app/game/frame/GameTestWorld.hpp"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace {

// A game on the frame, over the real group "game7": its Count mode runs the countdown and records every elapsed
// time it is given; the hooks count their calls.
class ProbeGame : public GameMgrFrame {
public:
    ProbeGame()
        : GameMgrFrame(MyPelmoHUD::TYPE_SCORE_TIME_LIFE, true)
    {
    }
    std::string gameId() const override { return "7"; }
    void startGame() override
    {
        // Resumes first, since content ready left the game paused and a paused game does not run
        // its mode.
        switchPause(false);
        setMode("Count", [this](std::int32_t dt) {
            dts.push_back(dt);
            runCountdown(dt);
        });
    }

    std::vector<std::int32_t> dts;
    std::vector<std::string> calls;
    int readyAtBuild = -1;
    int paused = 0;
    int resumed = 0;
    IGameShell* host = nullptr;

protected:
    void buildScene() override
    {
        calls.push_back("buildScene");
        addBackground("game7_bg");
    }
    void freeScene() override { calls.push_back("freeScene"); }
    // The logged text tells whether the ticker was already running when the controls were set up;
    // the ready test expects that it was.
    void initControl() override { calls.push_back(isFraming() ? "initControl(framing)" : "initControl"); }
    void freeControl() override { calls.push_back("freeControl"); }
    void onPaused() override { ++paused; }
    void onResumed() override { ++resumed; }
    void onReset() override { calls.push_back("onReset"); }
};

class GameMgrFrameTest : public gametest::GameWorld {};

int sum(const std::vector<std::int32_t>& values)
{
    return std::accumulate(values.begin(), values.end(), 0);
}

TEST_F(GameMgrFrameTest, ReadyComesOnceAfterTheSceneIsBuiltPausedWithTheRecordsTimeOnTheHud)
{
    // Play time by stars in the record: 0 gives 30 s, 1 gives 60 s, 2 gives 90 s, and 3 stays at
    // 90 s. The game counts in milliseconds and the HUD in seconds, so one star reads 60000 and
    // 60.
    const struct {
        int stars;
        int seconds;
    } cases[] = {{0, 30}, {1, 60}, {2, 90}, {3, 90}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stars);
        auto game = startGame<ProbeGame>(c.stars);
        EXPECT_EQ(shell->hudType, "score_time_life");
        EXPECT_EQ(game->calls, (std::vector<std::string>{"buildScene", "initControl(framing)"}));
        EXPECT_TRUE(game->isPaused());
        EXPECT_EQ(game->modeName(), "Void");
        EXPECT_EQ(game->getCtrTime(), c.seconds * 1000);
        EXPECT_EQ(shell->hud->getTimeCtr(), c.seconds);
        EXPECT_EQ(game->getLife(), 5);
        ASSERT_GT(shell->gameContainer->numChildren(), 0);
        auto bg = std::dynamic_pointer_cast<AssetInstance>(shell->gameContainer->getChildAt(0));
        ASSERT_TRUE(bg && bg->desc());
        EXPECT_EQ(bg->desc()->id, "game7_bg");

        // Paused until started: ticks run nothing, and nothing reports ready again.
        t.tick(10);
        EXPECT_TRUE(game->dts.empty());
        EXPECT_EQ(shell->ready, 1);
        EXPECT_EQ(shell->gameovers, 0);
        shell->killGame();
        shell->game.reset();
        shell->ready = 0;
    }
}

TEST_F(GameMgrFrameTest, TheBackgroundIsTheFirstChildCentredOnTheVisibleRectangle)
{
    auto game = startGame<ProbeGame>();
    auto bg = shell->gameContainer->getChildAt(0);
    const pf::Rectangle rect = device->mobileFullscreenRect();
    // Half of what the rectangle leaves over, negative when the background is larger: a width of
    // 100 over a rectangle from 0 to 80 gives x = -10.
    EXPECT_DOUBLE_EQ(bg->x(), (rect.left() + rect.right() - bg->width()) / 2);
    EXPECT_DOUBLE_EQ(bg->y(), (rect.top() + rect.bottom() - bg->height()) / 2);
}

TEST_F(GameMgrFrameTest, PausedTimeNeverCountsAndALongFrameCountsWhole)
{
    // Two stars give 90 s, so the countdown cannot end during the roughly three seconds played
    // here.
    auto game = startGame<ProbeGame>(2);
    play(*game);
    t.advance(1000);
    const int beforePause = sum(game->dts);
    EXPECT_NEAR(beforePause, 1000, 40);

    game->switchPause(true);
    t.advance(5000);
    EXPECT_EQ(sum(game->dts), beforePause);
    game->switchPause(false);
    const std::size_t afterResume = game->dts.size();
    t.tick();
    ASSERT_EQ(game->dts.size(), afterResume + 1);
    // If the pause were counted, the 5000 ms spent in it would show up in this tick.
    EXPECT_LE(game->dts.back(), 34) << "the first tick after a resume passes only the time since the resume";

    game->dts.clear();
    const std::int32_t left = game->getCtrTime();
    // Moving the clock without ticking makes one long frame: the next tick must pass the whole
    // 2000 ms or more, neither capped nor split, and the countdown must lose the same amount.
    t.clock().advance(pf::fromMilliseconds(2000));
    t.tick();
    ASSERT_EQ(game->dts.size(), 1u);
    EXPECT_GE(game->dts.front(), 2000);
    EXPECT_EQ(game->getCtrTime(), left - game->dts.front());
}

TEST_F(GameMgrFrameTest, PauseAndResumeAreEachTakenOnceAndOnlyFromTheOtherState)
{
    auto game = startGame<ProbeGame>();
    EXPECT_EQ(game->paused, 1) << "content ready pauses the game";
    game->switchPause(true);
    EXPECT_EQ(game->paused, 1);
    game->switchPause(false);
    game->switchPause(false);
    EXPECT_EQ(game->resumed, 1);
    game->switchPause(true);
    EXPECT_EQ(game->paused, 2);
}

TEST_F(GameMgrFrameTest, TheCountdownShowsOneUntilTheLastMillisecondAndEndsThePlayOnce)
{
    auto game = startGame<ProbeGame>();
    play(*game);
    // Up to one frame before the end: 1 to 1000 ms left show 1.
    while (game->getCtrTime() > 1000) {
        t.tick();
    }
    // The loop stops at 1000 ms or just under. One tick further, some 980 ms are left, which shows
    // 1 because the seconds are rounded up; rounding down would show 0.
    t.tick();
    ASSERT_GT(game->getCtrTime(), 0);
    EXPECT_EQ(shell->hud->getTimeCtr(), 1);
    EXPECT_EQ(shell->gameovers, 0);
    // The second condition ends the loop if the game over comes early: the game is then paused,
    // its time stands still and the first condition alone would never turn false.
    while (game->getCtrTime() > 0 && shell->gameovers == 0) {
        t.tick();
    }
    EXPECT_EQ(game->getCtrTime(), 0);
    EXPECT_EQ(shell->hud->getTimeCtr(), 0);
    EXPECT_EQ(shell->gameovers, 1);
    EXPECT_TRUE(game->isPaused()) << "the game over pauses the game";
    EXPECT_EQ(shell->lastRecord, record);
    t.tick(30);
    EXPECT_EQ(shell->gameovers, 1);
}

TEST_F(GameMgrFrameTest, ResetGivesAFreshPlayWithThePlayTimeReadAgainFromTheRecord)
{
    auto game = startGame<ProbeGame>();
    play(*game);
    // A record without stars gives 30 s, so 31 s runs past the end and brings the game over.
    t.advance(31000);
    ASSERT_EQ(shell->gameovers, 1);
    // The star is added after the first play, so the 60000 expected below can come only from
    // reading the record again; the old play time was 30000. Life and score are changed as well,
    // to show that reset restores them.
    record->setNbStars(1);
    shell->hud->updateLifeCtr(2, false);
    shell->hud->updateScoreCtr(480);

    game->calls.clear();
    game->reset();
    EXPECT_TRUE(game->isPaused());
    EXPECT_EQ(game->modeName(), "Void");
    EXPECT_EQ(game->calls, std::vector<std::string>{"onReset"});
    EXPECT_EQ(game->getCtrTime(), 60000);
    EXPECT_EQ(game->getScoreValue(), 0);
    EXPECT_EQ(game->getLife(), 5);
    EXPECT_EQ(shell->hud->getTimeCtr(), 60);
    EXPECT_EQ(shell->hud->getLifeCtr(), 5);
    EXPECT_EQ(shell->hud->getScoreCtr(), 0);
    EXPECT_EQ(shell->gameovers, 1) << "a reset ends nothing";
    EXPECT_EQ(shell->ready, 1) << "a reset reports nothing";

    game->dts.clear();
    t.tick(5);
    EXPECT_TRUE(game->dts.empty());
    // The game over paused the HUD along with the game, so both are resumed, the HUD first as in
    // play.
    shell->hud->switchPause(false);
    game->startGame();
    t.advance(1000);
    EXPECT_NEAR(game->getCtrTime(), 59000, 40);
}

TEST_F(GameMgrFrameTest, DestroyReleasesTheSceneStopsTheTickerAndFreesTheGroup)
{
    auto game = startGame<ProbeGame>();
    ASSERT_TRUE(isAllocated("game7_bg"));
    ASSERT_TRUE(isLoaded("game7.movie"));
    play(*game);
    game->calls.clear();
    shell->killGame();
    EXPECT_EQ(game->calls, (std::vector<std::string>{"freeScene", "freeControl"}));
    EXPECT_EQ(shell->gameContainer->numChildren(), 0);
    EXPECT_FALSE(game->isFraming());
    EXPECT_FALSE(isAllocated("game7_bg"));
    EXPECT_FALSE(isLoaded("game7.movie"));
    game->dts.clear();
    t.tick(5);
    EXPECT_TRUE(game->dts.empty());
}

TEST_F(GameMgrFrameTest, ADestroyBeforeTheAllocationEndsNeverReportsReady)
{
    // Set up by hand because the fixture's startGame ticks until ready, while this destroy has to
    // come before the first tick.
    auto game = std::make_shared<ProbeGame>();
    shell->game = game;
    game->init(*shell, shell->gameContainer, std::make_shared<SavedDatasPelmoGame>());
    game->destroy();
    t.tick(30);
    EXPECT_EQ(shell->ready, 0);
    // The free hooks run even though buildScene did not, so a game's freeScene must cope with a
    // scene that was never built.
    EXPECT_EQ(game->calls, (std::vector<std::string>{"freeScene", "freeControl"})) << "no scene was built";
    EXPECT_FALSE(game->isFraming());
    // The game is already destroyed; clearing the pointer keeps the fixture's teardown from
    // destroying it again.
    shell->game.reset();
}

} // namespace
