/*
 * Drives a HUD through its public calls and checks the frames its digit and icon clips show, the
 * number of sound effects held, and the calls that reach a fake shell. The fixture registers
 * silent sounds of known length, make() builds a HUD on a layer of the stage, and the tests move
 * time with t.tick() and t.advance(). A new HUD is paused, so a test that expects the time warning
 * or a game over calls switchPause(false) first. Teardown destroys the HUD while the shell it was
 * initialised with still exists.
 */
#include "app/game/hud/MyPelmoHUD.hpp"

#include "app/game/IGameMgr.hpp"
#include "app/game/IGameShell.hpp"
#include "app/shell/GameShellPelmo.hpp"
#include "app/shell/datas/SavedDatasPelmoGame.hpp"
#include "app/shell/score/MyScore.hpp"
#include "app/shell/xiti/XitiMgr.hpp"
#include "framework/assets/AssetDesc.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "framework/display/InterpoPiloter.hpp"
#include "platform/movie/MovieClip.hpp"
#include "platform/sound/Sound.hpp"
#include "tests/app/screen/ScreenTestWorld.hpp"
#include "toolkit/soundManager.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using screentest::childAt;

// A running game that hands out a score and a record the HUD passes on at the game over.
class FakeGame : public IGameMgr {
public:
    void init(IGameShell&, const pf::SpritePtr&, std::shared_ptr<SavedDatasPelmoGame>) override {}
    void reset(std::shared_ptr<SavedDatasPelmoGame>) override {}
    void destroy() override {}
    void switchPause(bool) override {}
    std::string gameId() const override { return "4"; }
    std::shared_ptr<MyScore> getScore() override { return score; }
    std::shared_ptr<SavedDatasPelmoGame> getDatas() override { return record; }
    void startGame() override {}

    // The game-over test compares these two pointers with what the shell received, so the HUD has
    // to pass on the very objects the running game holds.
    std::shared_ptr<MyScore> score = std::make_shared<MyScore>(120);
    std::shared_ptr<SavedDatasPelmoGame> record = std::make_shared<SavedDatasPelmoGame>();
};

// The app's shell class with the game host replaced by counters; the mission chosen is "4".
class FakeShell : public GameShellPelmo {
public:
    FakeShell(pf::Runtime& runtime, pf::LocalStore& stores)
        : GameShellPelmo(runtime, stores)
    {
        // FakeGame::gameId() gives the same id, and its digit ends the "btn_consigne_jeu4" request
        // that the help button test waits for.
        _gameId = "4";
    }

    void onGameReady() override {}
    void onGameAborted() override
    {
        // Counted before the hook runs, so the call is recorded even when the hook destroys the
        // HUD that is still handling the click.
        ++aborts;
        if (atAbort) {
            atAbort();
        }
    }
    void onGameover(std::shared_ptr<MyScore> score, std::shared_ptr<SavedDatasPelmoGame> record) override
    {
        // Keeps the arguments of each call, so a test can check how often the game over was called
        // as well as what was handed over.
        gameovers.push_back({std::move(score), std::move(record)});
    }
    std::shared_ptr<IMyHUD> enableGameHUD(std::string_view) override { return nullptr; }
    std::shared_ptr<IMyHUD> getCurGameHUD() const override { return nullptr; }
    std::shared_ptr<IGameMgr> getCurGame() const override { return game; }
    void openInGameHelp(bool) override { ++helps; }

    struct Gameover {
        std::shared_ptr<MyScore> score;
        std::shared_ptr<SavedDatasPelmoGame> record;
    };
    std::shared_ptr<FakeGame> game = std::make_shared<FakeGame>();
    std::vector<Gameover> gameovers;
    std::function<void()> atAbort;
    int aborts = 0;
    int helps = 0;
};

// Silence of a length, as a sound linked into the app.
pf::SoundPtr silence(int ms)
{
    // 44.1 frames per millisecond with two values per frame: 300 ms gives 300 * 441 / 10 = 13230
    // frames, so 26460 floats. Multiplying by 441 before dividing by 10 keeps the fraction that
    // 441 / 10 alone would lose, and doubling last keeps whole frames.
    return std::make_shared<pf::Sound>(std::vector<float>(static_cast<std::size_t>(ms) * 441 / 10 * 2, 0.0f));
}

// Shorter than the 1000 ms between two countdown updates, so the tick has to be restarted several
// times within one second. Tests wait this length plus 50 ms to be past its end.
constexpr int TicTacMs = 300;
constexpr int PointMs = 100;

// The frame a digit or icon shows: a pooled instance shows its content's frame.
int frameOf(const pf::DisplayObjectPtr& object)
{
    pf::DisplayObjectPtr shown = object;
    if (auto instance = std::dynamic_pointer_cast<AssetInstance>(object)) {
        shown = instance->content();
    }
    auto clip = std::dynamic_pointer_cast<pf::MovieClip>(shown);
    // -1 stands for an object that is not a movie clip; digitsShown() then skips it, as it accepts
    // frames 1 to 10.
    return clip ? clip->currentFrame() : -1;
}

// The number a row of digit clips shows, read from the visible digits from left to right (blanks skipped).
std::string digitsShown(const pf::DisplayObjectPtr& row)
{
    auto box = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(row);
    std::vector<pf::DisplayObjectPtr> digits;
    // A row that was not found, or is no container, leaves the loop unrun and gives an empty
    // string.
    for (int i = 0; box && i < box->numChildren(); ++i) {
        if (auto child = box->getChildAt(i); child->visible()) {
            digits.push_back(child);
        }
    }
    // Child order is stacking order, not position, so the digits are sorted by x to be read as a
    // number.
    std::sort(digits.begin(), digits.end(), [](const auto& a, const auto& b) { return a->x() < b->x(); });
    std::string text;
    for (const auto& digit : digits) {
        const int frame = frameOf(digit);
        // Frame 1 shows 0 and frame 10 shows 9, so frame 4 adds '3'.
        if (frame >= 1 && frame <= 10) {
            text += static_cast<char>('0' + frame - 1);
        }
    }
    return text;
}

// Holds one HUD at a time with the shell and layer it needs. The members are protected, so the
// tests reach them directly.
class PelmoHUD : public screentest::ScreenWorld {
protected:
    PelmoHUD()
    {
        shell = std::make_unique<FakeShell>(t.runtime(), *stores);
        layer = std::make_shared<pf::Sprite>();
        t.stage().addChild(layer);
        // The sounds are in the mixer's library before a HUD is made, under the ids GameShellPelmo
        // declares for them.
        auto& library = t.runtime().findService<pf::Mixer>()->library();
        library.add(std::string(GameShellPelmo::SFX_TIC_TAC), silence(TicTacMs));
        library.add(std::string(GameShellPelmo::SFX_POINT), silence(PointMs));
        library.add(std::string(GameShellPelmo::SFX_HURT), silence(PointMs));
    }
    ~PelmoHUD() override
    {
        // A test may have destroyed its HUD already; destroy() accepts the second call.
        if (hud) {
            hud->destroy();
        }
        // The HUD was given a reference to the shell, so it is dropped and the pending releases
        // are flushed before the shell goes.
        hud.reset();
        t.runtime().flushReleases();
        shell.reset();
    }

    MyPelmoHUD& make(std::string_view type)
    {
        // Replaces the previous HUD without destroying it. A test that builds several calls
        // destroy() and flushReleases() in between, so that the pooled pictures are back before
        // the next build.
        hud = std::make_shared<MyPelmoHUD>();
        hud->init(*shell, layer, type);
        return *hud;
    }
    pf::DisplayObjectContainerPtr content() const
    {
        // The HUD's own picture is its child 0; the red blink is added above it, so this index
        // holds during a blink too.
        auto asset = std::dynamic_pointer_cast<AssetInstance>(hud->getChildAt(0));
        return asset ? std::dynamic_pointer_cast<pf::DisplayObjectContainer>(asset->content()) : nullptr;
    }
    pf::DisplayObjectPtr part(const std::string& path) const { return childAt(content(), path); }
    static std::size_t sfx() { return soundManager::getInstance().sfxCount(); }
    static std::size_t used(const std::string& id)
    {
        // An unknown id is reported as a failure and counted as 0, so the null description is not
        // dereferenced.
        auto desc = AssetsMgr::getInstance().getAssetDescById(id);
        EXPECT_TRUE(desc) << id << " is not in the catalogue";
        return desc ? desc->usedInstances.size() : 0;
    }

    std::unique_ptr<FakeShell> shell;
    pf::SpritePtr layer;
    std::shared_ptr<MyPelmoHUD> hud;
};

TEST_F(PelmoHUD, EachTypeIsBuiltFromTheAppsArt)
{
    struct Case {
        std::string_view type;
        int lives;
        bool time;
    };
    // A counter the type does not have reads -1, which tells it apart from a counter standing at
    // 0. Lives start full, so the current and maximum values are equal.
    for (const Case& c : {Case{MyPelmoHUD::TYPE_SCORE_TIME_LIFE, 5, true}, Case{MyPelmoHUD::TYPE_SCORE_TIME, -1, true},
                          Case{"score_life", 5, false}}) {
        SCOPED_TRACE(std::string(c.type));
        MyPelmoHUD& h = make(c.type);
        EXPECT_EQ(hud->parent(), layer.get());
        EXPECT_TRUE(h.isPaused());
        EXPECT_EQ(h.getScoreCtr(), 0);
        EXPECT_EQ(h.getTimeCtr(), c.time ? 0 : -1);
        EXPECT_EQ(h.getLifeCtr(), c.lives);
        EXPECT_EQ(h.getLifeMaxCtr(), c.lives);
        EXPECT_EQ(h.getLifeFx() != nullptr, c.lives > 0);
        EXPECT_EQ(h.getTimeWarn() != nullptr, c.time);
        if (c.time) {
            EXPECT_EQ(h.getTimeWarn()->targetName, "mcTime");
            EXPECT_TRUE(h.getTimeWarn()->isLoop);
            EXPECT_EQ(h.getTimeWarn()->totalFrames(), 10);
            EXPECT_EQ(digitsShown(part("mcCounters/mcTime")), "0");
        }
        EXPECT_EQ(digitsShown(part("mcCounters/mcScore")), "0");
        const pf::Rectangle rect = device->mobileFullscreenRect();
        EXPECT_EQ(hud->getChildAt(0)->y(), rect.top());
        // Asserted rather than expected, because the next lines dereference both buttons.
        ASSERT_TRUE(part("btMenu"));
        ASSERT_TRUE(part("btHelp"));
        // The buttons are checked against the edges of the rectangle the device gives for its full
        // screen, not against fixed positions in the art.
        EXPECT_EQ(part("btMenu")->x(), rect.left());
        EXPECT_EQ(part("btHelp")->x(), rect.right());
        if (c.lives > 0) {
            auto high = h.getHighLifeDisp();
            ASSERT_TRUE(high);
            EXPECT_TRUE(std::dynamic_pointer_cast<AssetInstance>(high)) << "the icon is shown through its pool";
            EXPECT_EQ(frameOf(high), 1);
        }
        h.destroy();
        t.runtime().flushReleases();
    }
}

TEST_F(PelmoHUD, TimeShowsMinutesTimesHundredPlusSeconds)
{
    MyPelmoHUD& h = make(MyPelmoHUD::TYPE_SCORE_TIME_LIFE);
    struct Case {
        int seconds;
        const char* shown;
        int read;
    };
    // The clip row has no colon, so minutes are shifted by two digits: 125 s is 2 * 100 + 5, shown
    // as "205", while getTimeCtr() still answers 125. Leading zeros are left blank, so 5 s is "5",
    // and -3 is held at 0 in both the display and the value.
    for (const Case& c : {Case{90, "130", 90}, Case{59, "59", 59}, Case{60, "100", 60}, Case{5, "5", 5},
                          Case{0, "0", 0}, Case{125, "205", 125}, Case{-3, "0", 0}}) {
        SCOPED_TRACE(c.seconds);
        h.updateTimeCtr(c.seconds, false);
        EXPECT_EQ(digitsShown(part("mcCounters/mcTime")), c.shown);
        EXPECT_EQ(h.getTimeCtr(), c.read);
    }
    EXPECT_TRUE(shell->gameovers.empty()) << "no end flag, no game over";
}

TEST_F(PelmoHUD, WarningPlaysOverTheLastFiveSecondsWithItsSoundRepeating)
{
    MyPelmoHUD& h = make(MyPelmoHUD::TYPE_SCORE_TIME_LIFE);
    h.switchPause(false);
    auto time = part("mcCounters/mcTime");
    // A copy taken before the warning runs. The pulse changes this clip's matrix, and the end of
    // the warning must bring back these exact values.
    const pf::Matrix rest = time->matrix();
    const auto warn = h.getTimeWarn();

    // 6 is the last value without a warning; 5 is the first with one.
    h.updateTimeCtr(6);
    EXPECT_FALSE(warn->isPlaying());
    EXPECT_EQ(sfx(), 0u);

    h.updateTimeCtr(5);
    EXPECT_TRUE(warn->isPlaying());
    EXPECT_EQ(sfx(), 1u);
    t.tick(4);
    EXPECT_GT(time->matrix().a, rest.a) << "the digits pulse";

    // Each end of the tick sound starts it again while the warning plays.
    for (int second = 4; second >= 1; --second) {
        // One second covers three whole ticks of 300 ms. A count still at 1 shows that each
        // restart follows an ended tick and that none pile up.
        t.advance(1000);
        h.updateTimeCtr(second);
        EXPECT_TRUE(warn->isPlaying());
        EXPECT_EQ(sfx(), 1u) << second;
    }

    // Reaching 0 stops the warning, rewinds its clip and, since the HUD runs and the end flag is
    // set by default, calls the game over once. The tick that is already sounding is not cut off.
    h.updateTimeCtr(0);
    EXPECT_FALSE(warn->isPlaying());
    EXPECT_EQ(warn->currentFrame(), 1);
    EXPECT_EQ(time->matrix().a, rest.a);
    EXPECT_EQ(time->matrix().tx, rest.tx);
    EXPECT_EQ(time->matrix().ty, rest.ty);
    EXPECT_EQ(shell->gameovers.size(), 1u);
    EXPECT_EQ(sfx(), 1u) << "the last tick plays out";
    t.advance(TicTacMs + 50);
    EXPECT_EQ(sfx(), 0u) << "and is not played again";
}

TEST_F(PelmoHUD, PauseStopsTheWarningAndResumeStartsItAgain)
{
    MyPelmoHUD& h = make(MyPelmoHUD::TYPE_SCORE_TIME);
    const auto warn = h.getTimeWarn();
    // The value is stored while paused, so the resume below finds 4 seconds left and starts the
    // warning without a new update.
    h.updateTimeCtr(4);
    EXPECT_FALSE(warn->isPlaying()) << "a paused HUD warns of nothing";
    EXPECT_EQ(sfx(), 0u);

    h.switchPause(false);
    EXPECT_TRUE(warn->isPlaying());
    h.updateTimeCtr(3);
    EXPECT_EQ(sfx(), 1u);

    h.switchPause(true);
    EXPECT_FALSE(warn->isPlaying());
    // Lets the tick that was sounding at the pause run out. Its end must look at whether the
    // warning still plays before starting another.
    t.advance(TicTacMs + 50);
    EXPECT_EQ(sfx(), 0u) << "no repeat while the warning is stopped";

    h.switchPause(false);
    EXPECT_TRUE(warn->isPlaying());
    EXPECT_EQ(sfx(), 1u) << "the ended sound starts again with the warning";

    // Going back above 5 seconds ends the warning as reaching 0 does, with the clip back on frame
    // 1.
    h.updateTimeCtr(8);
    EXPECT_FALSE(warn->isPlaying());
    EXPECT_EQ(warn->currentFrame(), 1);
}

TEST_F(PelmoHUD, AResumeDuringTheTickLetsItPlayOutAlone)
{
    MyPelmoHUD& h = make(MyPelmoHUD::TYPE_SCORE_TIME);
    h.switchPause(false);
    h.updateTimeCtr(3);
    ASSERT_EQ(sfx(), 1u);
    // Each round moves 30 ms, so the three rounds end at 90 ms, well inside the first tick. The
    // resumes must notice that it still sounds and not add a second one.
    for (int round = 0; round < 3; ++round) {
        t.advance(TicTacMs / 10);
        h.switchPause(true);
        h.switchPause(false);
        EXPECT_TRUE(h.getTimeWarn()->isPlaying());
        EXPECT_EQ(sfx(), 1u) << "no second tick over the first, round " << round;
    }
    // Now at 390 ms: the first tick ended at 300 ms and the one counted here is its successor.
    t.advance(TicTacMs);
    EXPECT_EQ(sfx(), 1u) << "its end starts the next one while the warning plays";

    h.switchPause(true);
    t.advance(TicTacMs + 50);
    EXPECT_EQ(sfx(), 0u);
    h.switchPause(false);
    EXPECT_EQ(sfx(), 1u) << "a tick that ended during the pause starts again on resume";
}

TEST_F(PelmoHUD, ALaterWarningPlaysItsSoundAfterOneThatWasLost)
{
    // Long enough for the fillers to hold their places while the warning starts, and then ended
    // together by one advance.
    constexpr int FillerMs = 2000;
    t.runtime().findService<pf::Mixer>()->library().add("Filler.mp3", silence(FillerMs));
    struct Case {
        const char* label;
        std::function<void()> before;
        std::function<void()> during;
    };
    auto& sounds = soundManager::getInstance();
    // Two ways for the warning to run without its sound: it never gets a place in the manager, or
    // it is removed while sounding. In both, the HUD must not go on believing that a tick is still
    // playing.
    const std::vector<Case> cases{
        {"the manager is full when the warning starts",
         [&] {
             for (int i = 0; i < soundManager::MAX_SFX; ++i) {
                 sounds.playSFX("Filler.mp3");
             }
         },
         [&] {
             EXPECT_EQ(sfx(), static_cast<std::size_t>(soundManager::MAX_SFX));
             t.advance(FillerMs + 50);
         }},
        {"the effects are cleared while the sound plays", [] {},
         [&] {
             EXPECT_EQ(sfx(), 1u);
             // Called without an id, playSFX() empties the manager, as the count of 0 after it
             // shows.
             sounds.playSFX();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        MyPelmoHUD& h = make(MyPelmoHUD::TYPE_SCORE_TIME);
        h.switchPause(false);
        c.before();
        h.updateTimeCtr(5);
        EXPECT_TRUE(h.getTimeWarn()->isPlaying());
        c.during();
        EXPECT_EQ(sfx(), 0u);

        // 8 ends the silent warning and 5 starts a fresh one, which has to ask for its sound
        // again.
        h.updateTimeCtr(8);
        h.updateTimeCtr(5);
        EXPECT_EQ(sfx(), 1u) << "the next warning has its sound";
        h.destroy();
        t.runtime().flushReleases();
        // Removes what may still sound, so the next case starts from a count of 0.
        sounds.playSFX();
    }
}

TEST_F(PelmoHUD, RedBlinkFollowsItsStepsAndRestartsAtAStepBoundary)
{
    MyPelmoHUD& h = make(MyPelmoHUD::TYPE_SCORE_TIME_LIFE);
    // Hidden means still on the HUD but invisible between two flashes; Gone means taken off the
    // HUD at the end of the sequence.
    enum Look { Shown, Hidden, Gone };
    auto look = [&] {
        const auto& fx = h.getLifeFx();
        if (fx->parent() != hud.get()) {
            return Gone;
        }
        EXPECT_EQ(hud->getChildIndex(fx.get()), hud->numChildren() - 1) << "on top of the HUD";
        return fx->visible() ? Shown : Hidden;
    };
    struct Step {
        int at;
        Look look;
    };
    // Times are counted from the start of a blink, and each wait is the difference to the previous
    // step. A check that goes on from an earlier one passes the time already reached as its start.
    auto follow = [&](std::int64_t start, const std::vector<Step>& steps) {
        std::int64_t now = start;
        for (const Step& step : steps) {
            t.advance(step.at - now);
            now = step.at;
            EXPECT_EQ(look(), step.look) << "at " << step.at << " ms";
        }
    };

    EXPECT_EQ(look(), Gone);
    // The third argument asks for the blink. The HUD is still paused here, and the blink runs all
    // the same.
    h.updateLifeCtr(4, true, true);
    EXPECT_EQ(look(), Shown);
    // The checks lie on either side of each expected change, so a step that is too long or too
    // short shows up: visible at 10 and hidden at 30, hidden at 90 and visible at 110.
    follow(0, {{10, Shown},
               {30, Hidden},
               {90, Hidden},
               {110, Shown},
               {130, Hidden},
               {150, Hidden},
               {170, Shown},
               {190, Hidden},
               {270, Hidden},
               {290, Shown},
               {310, Hidden},
               {330, Shown},
               {345, Gone},
               {1000, Gone}});

    // A second loss inside the second step restarts the sequence when that step ends (at 100 ms).
    h.updateLifeCtr(3, true, true);
    follow(0, {{10, Shown}, {30, Hidden}});
    h.updateLifeCtr(2, true, true);
    // From 100 ms on the times are those of the first sequence plus 100: hidden at 30 becomes 130,
    // visible at 330 becomes 430, gone at 345 becomes 445.
    follow(30, {{90, Hidden}, {110, Shown}, {130, Hidden}, {190, Hidden}, {210, Shown}, {430, Shown}, {445, Gone}});
    EXPECT_TRUE(shell->gameovers.empty());
}

TEST_F(PelmoHUD, LivesMoveTheIconsAndEndTheGameAtZero)
{
    MyPelmoHUD& h = make(MyPelmoHUD::TYPE_SCORE_TIME_LIFE);
    // Gives one digit per icon from left to right, 1 for a life held and 2 for a life lost, so 3
    // lives of 5 read "11122".
    auto frames = [&] {
        std::string text;
        auto row = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(part("mcCounters/mcLife"));
        std::vector<pf::DisplayObjectPtr> icons;
        for (int i = 0; i < row->numChildren(); ++i) {
            if (row->getChildAt(i)->visible()) {
                icons.push_back(row->getChildAt(i));
            }
        }
        std::sort(icons.begin(), icons.end(), [](const auto& a, const auto& b) { return a->x() < b->x(); });
        for (const auto& icon : icons) {
            text += std::to_string(frameOf(icon));
        }
        return text;
    };

    h.updateLifeCtr(3, true, false, false);
    EXPECT_EQ(frames(), "11122");
    EXPECT_EQ(sfx(), 0u);
    EXPECT_EQ(frameOf(h.getHighLifeDisp()), 1);

    // A gain: no sound, no blink.
    h.updateLifeCtr(5, true, true, true);
    EXPECT_EQ(frames(), "11111");
    EXPECT_EQ(sfx(), 0u);
    EXPECT_EQ(h.getLifeFx()->parent(), nullptr);

    // A loss with sound.
    h.updateLifeCtr(4);
    EXPECT_EQ(sfx(), 1u);
    EXPECT_EQ(h.getLifeFx()->parent(), nullptr) << "no blink unless asked";
    // Lets the hurt sound end, so that the count of 0 further down speaks for the quiet losses
    // alone.
    t.advance(PointMs + 50);

    // The game-over screen takes the lives away quietly.
    for (int lives = h.getLifeCtr(); lives > 0; --lives) {
        // Fetched before the update, because the loss moves getHighLifeDisp() on to the next icon,
        // and to null after the last one.
        auto high = h.getHighLifeDisp();
        ASSERT_TRUE(high);
        h.updateLifeCtr(lives - 1, false, false, false);
        EXPECT_EQ(frameOf(high), 2);
    }
    EXPECT_EQ(frames(), "22222");
    EXPECT_EQ(h.getHighLifeDisp(), nullptr);
    EXPECT_EQ(sfx(), 0u);
    EXPECT_EQ(h.getLifeFx()->parent(), nullptr);
    EXPECT_TRUE(shell->gameovers.empty());

    // The end flag calls the game over only while the HUD runs: paused, as the shell leaves it after a game
    // over, a further update at 0 is ignored.
    h.updateLifeCtr(0);
    h.updateTimeCtr(0);
    EXPECT_TRUE(shell->gameovers.empty());
    // Running, each update at 0 calls it with the running game's score and record.
    h.switchPause(false);
    h.updateLifeCtr(0);
    // Lives are not held at 0 as the time is: -1 is stored, and it calls the game over again. The
    // HUD keeps no memory of an earlier call; a pause is what stops further ones.
    h.updateLifeCtr(-1);
    ASSERT_EQ(shell->gameovers.size(), 2u);
    EXPECT_EQ(shell->gameovers[0].score, shell->game->score);
    EXPECT_EQ(shell->gameovers[0].record, shell->game->record);
    EXPECT_EQ(h.getLifeCtr(), -1);
}

TEST_F(PelmoHUD, ScoreScrollsByWholeStepsTowardItsTarget)
{
    MyPelmoHUD& h = make(MyPelmoHUD::TYPE_SCORE_TIME);
    std::vector<int> shown;
    // The first step is made inside the call, so the display reads 20 before a frame has passed.
    h.updateScoreCtr(200, 0.1);
    EXPECT_EQ(sfx(), 1u);
    auto read = [&] { return std::stoi(digitsShown(part("mcCounters/mcScore"))); };
    shown.push_back(read());
    EXPECT_EQ(h.getScoreCtr(), 200) << "the target while it scrolls";
    // The limit of 40 frames ends the loop if the target is never reached; the comparison below
    // then fails.
    for (int frame = 0; frame < 40 && read() != 200; ++frame) {
        t.tick();
        shown.push_back(read());
    }
    // Each step is a tenth of the distance left, rounded down to a multiple of 5 and at least 5.
    // From 20, 180 left gives 18, so 15 and then 35; from 65, 135 left gives 13.5, so 10 and then
    // 75; from 105 on the step stays at 5.
    std::vector<int> expected{20, 35, 50, 65, 75, 85, 95, 105, 110};
    for (int v = 115; v <= 200; v += 5) {
        expected.push_back(v);
    }
    EXPECT_EQ(expected.size(), 27u);
    EXPECT_EQ(shown, expected);
    t.tick(3);
    EXPECT_EQ(read(), 200);

    // Downward, with a step of its own.
    h.updateScoreCtr(100, 0.5, 10);
    EXPECT_EQ(read(), 150);
    EXPECT_EQ(sfx(), 0u) << "no point sound on the way down";
    t.tick(10);
    EXPECT_EQ(read(), 100);
    EXPECT_EQ(h.getScoreCtr(), 100);

    // A negative score scrolls down to 0 and stays there.
    h.updateScoreCtr(-40, 0.5);
    t.tick(30);
    EXPECT_EQ(read(), 0);
    EXPECT_EQ(h.getScoreCtr(), 0);
}

TEST_F(PelmoHUD, DirectSetDuringAScrollWinsAndRepeatedTargetsSoundOnce)
{
    MyPelmoHUD& h = make(MyPelmoHUD::TYPE_SCORE_TIME_LIFE);
    auto read = [&] { return std::stoi(digitsShown(part("mcCounters/mcScore"))); };
    h.updateScoreCtr(150, 0.1);
    // The new target is compared with the old target, not with the number on display, which is
    // still far below 150. Otherwise a repeated call would sound again.
    h.updateScoreCtr(150, 0.1);
    EXPECT_EQ(sfx(), 1u) << "the second target is not above the first";
    t.tick(2);
    EXPECT_LT(read(), 150);

    // Without an inertia the score is set at once and the running scroll is dropped; if it went
    // on, the display would climb back toward 150.
    h.updateScoreCtr(40);
    EXPECT_EQ(read(), 40);
    EXPECT_EQ(h.getScoreCtr(), 40);
    t.tick(20);
    EXPECT_EQ(read(), 40) << "the scroll ended with the direct set";

    t.advance(PointMs + 50);
    // An inertia of 2 would turn the 260 points left into a step of 520 and show 560, so the step
    // has to be cut at the target.
    h.updateScoreCtr(300, 2);
    EXPECT_EQ(sfx(), 1u);
    t.tick(30);
    EXPECT_EQ(read(), 300) << "an inertia above 1 never swings past the target";
}

TEST_F(PelmoHUD, MissingCountersDisableTheirOperations)
{
    MyPelmoHUD& h = make("score_life");
    h.switchPause(false);
    // This HUD runs and the value is 0 with the end flag at its default, yet without a time
    // counter there is nothing to run out and no game over follows.
    h.updateTimeCtr(0);
    h.updateTimeCtr(3);
    EXPECT_EQ(h.getTimeCtr(), -1);
    EXPECT_EQ(sfx(), 0u);
    EXPECT_TRUE(shell->gameovers.empty());
    h.destroy();
    t.runtime().flushReleases();

    MyPelmoHUD& two = make(MyPelmoHUD::TYPE_SCORE_TIME);
    two.updateLifeCtr(0, true, true, true);
    EXPECT_EQ(two.getLifeCtr(), -1);
    EXPECT_EQ(two.getLifeMaxCtr(), -1);
    EXPECT_EQ(two.getHighLifeDisp(), nullptr);
    EXPECT_EQ(sfx(), 0u);
    EXPECT_TRUE(shell->gameovers.empty());
    // The single child is the HUD's picture; a blink would be a second one.
    EXPECT_EQ(hud->numChildren(), 1) << "no blink without a gauge";
}

TEST_F(PelmoHUD, MenuLeavesTheGameAndHelpOpensTheInGameHelp)
{
    // Created before the tap, with the test server as its collector, so the request sent by the
    // help button can be read back.
    XitiMgr xiti(t.runtime(), host->records, XitiMgr::Settings{.collector = server.url(""), .site = "1"});
    make(MyPelmoHUD::TYPE_SCORE_TIME_LIFE);
    tap(part("btHelp"));
    EXPECT_EQ(shell->helps, 1);
    EXPECT_EQ(shell->aborts, 0);
    // The request arrives some turns after the click, so the runtime is turned until the server
    // has seen it.
    ASSERT_TRUE(apptest::turnUntil(t.runtime(), [&] {
        const auto requests = server.requests();
        return std::any_of(requests.begin(), requests.end(),
                           [](const auto& path) { return path.find("btn_consigne_jeu4") != std::string::npos; });
    }));
    EXPECT_EQ(sfx(), 0u) << "neither button plays a sound of its own";

    // Presses anywhere else on the HUD reach the game beneath.
    for (const char* name : {"mcCounters", "mcCounters/mcScore", "mcCounters/mcTime", "mcCounters/mcLife"}) {
        // The bounds are taken in stage coordinates, which is what pick() is given here. Hitting
        // nothing passes as well as hitting something outside the HUD.
        const pf::Rectangle bounds = part(name)->getBounds(&t.stage());
        const auto target = t.stage().pointer().pick({bounds.x + bounds.width / 2, bounds.y + bounds.height / 2});
        EXPECT_FALSE(target && (target.get() == hud.get() || hud->contains(target.get()))) << name;
    }

    // The shell destroys the HUD from inside the click.
    shell->atAbort = [&] { hud->destroy(); };
    tap(part("btMenu"));
    EXPECT_EQ(shell->aborts, 1);
    EXPECT_EQ(hud->parent(), nullptr);
    // Frames after the click, to show that nothing left over from the destroyed HUD runs.
    t.tick(2);
}

TEST_F(PelmoHUD, DestroyGivesEverythingBackAndStopsEveryTimer)
{
    // The menu button's picture has no pool (no instance, pools locked): its instance is made for it, uncounted.
    const std::vector<std::pair<std::string, std::size_t>> pooled{
        {"main_HUD_score_time_life", 1}, {"main_counter_digits", 8}, {"main_counter_life", 5}, {"main_btHelp_up", 1}};
    // Checked before the build as well, so that the counts below come from this HUD alone.
    for (const auto& [id, count] : pooled) {
        EXPECT_EQ(used(id), 0u) << id;
    }
    MyPelmoHUD& h = make(MyPelmoHUD::TYPE_SCORE_TIME_LIFE);
    for (const auto& [id, count] : pooled) {
        EXPECT_EQ(used(id), count) << id;
    }
    // Holding the picture here allows it to be inspected after destroy() has taken it off the HUD.
    auto box = content();
    auto time = childAt(box, "mcCounters/mcTime");
    const pf::Matrix rest = time->matrix();

    // Leaves a score scroll, a time warning and a red blink all under way, so destroy() has to
    // stop each of them in mid-run.
    h.switchPause(false);
    h.updateScoreCtr(500, 0.1);
    h.updateTimeCtr(4);
    h.updateLifeCtr(4, true, true);
    t.tick(3);
    auto fx = h.getLifeFx();
    auto warn = h.getTimeWarn();

    h.destroy();
    t.runtime().flushReleases();
    // A second call must change nothing; in particular no picture may go back to its pool twice.
    h.destroy();
    EXPECT_EQ(hud->parent(), nullptr);
    EXPECT_EQ(hud->numChildren(), 0);
    EXPECT_TRUE(h.isPaused());
    EXPECT_EQ(fx->parent(), nullptr);
    EXPECT_FALSE(warn->isPlaying());
    EXPECT_EQ(time->matrix().a, rest.a);
    EXPECT_EQ(time->matrix().tx, rest.tx);
    for (const auto& [id, count] : pooled) {
        EXPECT_EQ(used(id), 0u) << id;
    }
    // The picture goes back to a pool and may be shown again, so the digits and icons the HUD had
    // hidden must be visible once more.
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(childAt(box, "mcCounters/mcLife/mc" + std::to_string(i))->visible());
    }
    EXPECT_TRUE(childAt(box, "mcCounters/mcScore/mc0")->visible());

    // Well past the 300 ms tick and the end of the blink, so a timer that was left running would
    // have fired by now.
    t.advance(2000);
    EXPECT_EQ(fx->parent(), nullptr);
    EXPECT_EQ(sfx(), 0u) << "the tick sound is not started again";
    EXPECT_TRUE(shell->gameovers.empty());
    // After destroy() the score reads -1, like a counter the type lacks, and the updates that
    // follow are ignored.
    EXPECT_EQ(h.getScoreCtr(), -1);
    h.updateTimeCtr(0);
    h.updateLifeCtr(0);
    EXPECT_TRUE(shell->gameovers.empty());
}

} // namespace
