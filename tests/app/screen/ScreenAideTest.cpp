/*
 * Runs the two help screens, the one before a game and the one inside a running game, against a
 * recording shell. A test opens a screen through the fixture, which sets the game id, hands the
 * screen to the shell and remembers it for teardown. The shell logs ready, close and end in the
 * order they arrive and keeps the next screen, so a test can read both how a screen left and where
 * to. While a tutorial plays, the stage runs at medium quality and 24 frames per second, and many
 * checks make sure that both settings are put back. Time moves through the test runtime, which
 * lets a test stop in the middle of a fade or a load.
 */
#include "app/game/IGameMgr.hpp"
#include "app/screen/ScreenAideInGame.hpp"
#include "app/screen/ScreenAidePreGame.hpp"
#include "app/screen/ScreenBlackToGUI.hpp"
#include "app/shell/GameShellPelmo.hpp"
#include "app/shell/xiti/XitiMgr.hpp"
#include "framework/assets/AssetDesc.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "platform/movie/MovieClip.hpp"
#include "platform/text/TextField.hpp"
#include "tests/app/screen/ScreenTestWorld.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using screentest::childAt;
using Log = std::vector<std::string>;

// A running game of which only the id is read.
class FakeGame : public IGameMgr {
public:
    explicit FakeGame(std::string id)
        : id(std::move(id))
    {
    }
    void init(IGameShell&, const pf::SpritePtr&, std::shared_ptr<SavedDatasPelmoGame>) override {}
    void reset(std::shared_ptr<SavedDatasPelmoGame>) override {}
    void destroy() override {}
    void switchPause(bool) override {}
    std::string gameId() const override { return id; }
    std::shared_ptr<MyScore> getScore() override { return nullptr; }
    std::shared_ptr<SavedDatasPelmoGame> getDatas() override { return nullptr; }
    void startGame() override {}

    std::string id;
};

// The app's shell class with the screen protocol replaced: it records the notices, places the screen on the
// stage, keeps the named next screen, destroys the screen at its end and, unless told not to, starts it at ready.
// It answers a running game set by the test.
class FakeShell : public GameShellPelmo {
public:
    FakeShell(pf::Runtime& runtime, pf::LocalStore& stores)
        : GameShellPelmo(runtime, stores)
    {
    }

    void setGameId(const std::string& id) { _gameId = id; }

    // Input is locked from here until onScreenEnd, which covers the fade-out. The next screen is
    // kept but not opened, so that the test can look at it.
    void onScreenClose(MyScreen&, MyScreenPtr nextScreen) override
    {
        log.push_back("close");
        next = std::move(nextScreen);
        lock(true);
    }
    // The screen is destroyed inside its own end notice, so a screen must not rely on its state
    // after sending it.
    void onScreenEnd(MyScreen& screen) override
    {
        log.push_back("end");
        screen.destroy();
        lock(false);
    }
    // With startAtReady off the screen stays ready but not started, and the test calls start
    // itself. This shell then does not release the lock at ready.
    void onScreenReady(MyScreen& screen) override
    {
        log.push_back("ready");
        if (startAtReady) {
            screen.start();
            lock(false);
        }
    }

    std::shared_ptr<IGameMgr> getCurGame() const override { return game; }

    // The new layer goes to the bottom of the stage, below whatever is there already. A screen can
    // send ready from within initScreen, so the log may have an entry when this returns.
    void show(pf::Stage& stage, const MyScreenPtr& screen)
    {
        auto layer = std::make_shared<pf::Sprite>();
        stage.addChildAt(layer, 0);
        screen->initScreen(*this, layer);
    }
    // Does nothing when no device manager exists.
    static void lock(bool on)
    {
        if (MobileDeviceMgr* device = MobileDeviceMgr::getInstance()) {
            device->switchLock(on);
        }
    }

    std::vector<std::string> log;
    MyScreenPtr next;
    std::shared_ptr<IGameMgr> game;
    // Set before the screen is opened, since ready may arrive during the opening.
    bool startAtReady = true;
};

// Every clip of more than one frame below root.
std::vector<std::shared_ptr<pf::MovieClip>> animatedClips(const pf::DisplayObjectContainerPtr& root)
{
    std::vector<std::shared_ptr<pf::MovieClip>> found;
    std::vector<pf::DisplayObjectContainerPtr> todo{root};
    while (!todo.empty()) {
        auto box = todo.back();
        todo.pop_back();
        // A clip that matches is still searched for children below, so a clip nested in another
        // one is counted as well. The walk uses its own stack, and the order of the result has no
        // meaning.
        if (auto clip = std::dynamic_pointer_cast<pf::MovieClip>(box); clip && clip->totalFrames() > 1) {
            found.push_back(clip);
        }
        for (int i = 0; i < box->numChildren(); ++i) {
            if (auto child = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(box->getChildAt(i))) {
                todo.push_back(child);
            }
        }
    }
    return found;
}

// Compared with the size of animatedClips: equal means that everything runs, 0 that everything
// stands still.
int playingCount(const pf::DisplayObjectContainerPtr& root)
{
    const auto clips = animatedClips(root);
    return static_cast<int>(std::count_if(clips.begin(), clips.end(), [](const auto& c) { return c->isPlaying(); }));
}

// The help screens over the app's real data, on a screen wider than the design stage (the visible rectangle
// starts left of 0), with the stage at low quality.
class Aide : public screentest::ScreenWorld {
protected:
    Aide()
    {
        // The old manager is dropped before the new one is built, so that two never exist at once
        // behind getInstance.
        device.reset();
        device = std::make_unique<MobileDeviceMgr>(t.stage(), 960, 640, 1136, 720, 1300, 720);
        shell = std::make_unique<FakeShell>(t.runtime(), *stores);
        // Low differs from the Medium used for a tutorial, so a missing restore shows up in
        // expectRestored.
        t.stage().setQuality(pf::RenderQuality::Low);
    }
    ~Aide() override
    {
        // The screens go first because initScreen gave them a reference to the shell. Many were
        // already destroyed by their test, so destroy has to bear a second call.
        for (const auto& screen : shown) {
            screen->destroy();
        }
        shell.reset();
        t.runtime().flushReleases();
    }

    void setLanguage(const std::string& lang)
    {
        // As with the device manager, the old texts go before the new ones are built. Screens
        // opened earlier are not refreshed by this.
        local.reset();
        local = std::make_unique<LocalMgr>(screentest::readFile(screentest::Data / ("local_" + lang + ".xml")));
    }

    template <typename S, typename... A>
    std::shared_ptr<S> open(const std::string& gameId, A... args)
    {
        // The id has to be set before show, because the screen is initialised there and picks its
        // texts and tutorial by it.
        shell->setGameId(gameId);
        auto screen = std::make_shared<S>(args...);
        // Remembered before it is shown, so the destructor also cleans up after a test that stops
        // at a failed assertion.
        shown.push_back(screen);
        shell->show(t.stage(), screen);
        return screen;
    }

    // The tutorial allocated, as the pre-game help leaves it for the in-game help.
    void allocTuto(const std::string& gameId)
    {
        const PatternAsset tuto("tuto" + gameId, PatternAsset::FIND_ON_ID, PatternAsset::MATCH_ALL);
        auto loader = RundelLoader::create();
        AssetsMgr::getInstance().loadAssets(*loader, tuto);
        bool done = false;
        loader->load(std::make_shared<RundelLoaderListener>([&done](RundelLoader&) { done = true; }));
        // The files must be in before the allocation below. A failed ASSERT leaves this helper but
        // not the calling test, which would then go on without a tutorial.
        ASSERT_TRUE(apptest::turnUntil(t.runtime(), [&] { return done; }));
        AssetsMgr::getInstance().mallocAssets(nullptr, tuto);
    }

    bool tutoShown(const ScreenAide& screen)
    {
        // Loading and allocating take an unknown number of frames, so this ticks until the
        // tutorial is there and gives up after 200.
        for (int i = 0; i < 200 && !screen.isTutoShown(); ++i) {
            t.tick();
        }
        return screen.isTutoShown();
    }

    // Null when the screen has no menu asset or its content is not a container.
    static pf::DisplayObjectContainerPtr page(const MyScreen& screen)
    {
        return screen.getMenuAsset()
                   ? std::dynamic_pointer_cast<pf::DisplayObjectContainer>(screen.getMenuAsset()->content())
                   : nullptr;
    }
    static std::string text(const MyScreen& screen, const std::string& name)
    {
        auto field = std::dynamic_pointer_cast<pf::TextField>(childAt(page(screen), name));
        // The marker tells a field that is not there from a field with an empty text.
        return field ? field->text() : "<missing>";
    }
    static bool visible(const MyScreen& screen, const std::string& name)
    {
        auto child = childAt(page(screen), name);
        return child && child->visible();
    }
    // The screen closed towards a black screen back to the menus: without fade, with that game id.
    bool closedToMenus(std::optional<std::string> gameId) const
    {
        auto black = std::dynamic_pointer_cast<ScreenBlackToGUI>(shell->next);
        // Passing nullopt demands that the black screen carries no game id; it does not mean that
        // any id will do.
        return black && black->ignoreOpenTrans() && black->gameId() == gameId;
    }
    // Low is the quality set in the fixture's constructor, so this holds only for tests that leave
    // it alone.
    void expectRestored()
    {
        EXPECT_EQ(t.stage().quality(), pf::RenderQuality::Low);
        EXPECT_EQ(t.stage().frameRate(), MySystem::FPS());
    }

    std::unique_ptr<FakeShell> shell;
    std::vector<MyScreenPtr> shown;
};

} // namespace

TEST_F(Aide, PageShowsTheMissionTextsOfEachLanguage)
{
    std::vector<std::string> titles;
    for (const std::string lang : {"en", "es", "de"}) {
        SCOPED_TRACE(lang);
        setLanguage(lang);
        auto help = open<ScreenAidePreGame>("4");
        ASSERT_TRUE(page(*help));
        for (const auto& [field, id] :
             std::vector<std::pair<std::string, std::string>>{{"txtNumMission", "mission_4"},
                                                              {"txtTitle", "mission_4_titleLine"},
                                                              {"txtContent", "mission_4_content"}}) {
            SCOPED_TRACE(field);
            EXPECT_EQ(text(*help, field), local->getLocalTxt(id));
            // The comparison above would also pass if both sides held the bare id or "undefined",
            // so these two checks rule that out.
            EXPECT_NE(text(*help, field), id);
            EXPECT_NE(text(*help, field), "undefined");
        }
        titles.push_back(text(*help, "txtTitle"));
        EXPECT_EQ(childAt(page(*help), "mcLeft")->x(), device->mobileFullscreenRect().left());
        help->destroy();
    }
    // Shows that the check of mcLeft had something to prove: with a left edge of 0 an unmoved clip
    // could pass as well.
    EXPECT_LT(device->mobileFullscreenRect().left(), 0);
    EXPECT_NE(titles[0], titles[1]);
    EXPECT_NE(titles[1], titles[2]);
}

TEST_F(Aide, PreGameWaitsForTheGameThenPlaysItsTutorialAtMediumQualityAnd24Fps)
{
    for (const std::string id : {"3", "7"}) {
        SCOPED_TRACE(id);
        // Separates ready from start, so that the waiting state in between can be inspected.
        shell->startAtReady = false;
        shell->log.clear();
        auto help = open<ScreenAidePreGame>(id);
        EXPECT_EQ(shell->log, Log{"ready"});
        EXPECT_TRUE(visible(*help, "mcWait"));
        EXPECT_TRUE(visible(*help, "mcBoard"));
        EXPECT_FALSE(visible(*help, "btMenu"));
        EXPECT_FALSE(visible(*help, "btPlay"));
        t.advance(500);
        // Time alone does not bring the tutorial; it takes the call to start.
        EXPECT_FALSE(help->isTutoShown());

        help->start();
        // The tutorial is not there in the same call. It needs further frames, which tutoShown
        // supplies.
        EXPECT_FALSE(help->isTutoShown());
        ASSERT_TRUE(tutoShown(*help));
        const auto tuto = help->getTutoAsset();
        EXPECT_EQ(tuto->parent(), childAt(page(*help), "mcContent").get());
        EXPECT_EQ(tuto->desc()->id, "tuto" + id);
        const int clips = static_cast<int>(animatedClips(tuto).size());
        // Tutorial 7 must have at least two animated clips, which makes the next check prove that
        // more than one of them is set going.
        EXPECT_GE(clips, id == "7" ? 2 : 1);
        EXPECT_EQ(playingCount(tuto), clips);
        EXPECT_EQ(t.stage().quality(), pf::RenderQuality::Medium);
        EXPECT_EQ(t.stage().frameRate(), 24);
        EXPECT_FALSE(visible(*help, "mcWait"));
        // Game 7 is the exception here: its tutorial is shown without the board.
        EXPECT_EQ(visible(*help, "mcBoard"), id != "7");
        EXPECT_TRUE(visible(*help, "btMenu"));
        EXPECT_TRUE(visible(*help, "btPlay"));
        const pf::Rectangle rect = device->mobileFullscreenRect();
        EXPECT_EQ(childAt(page(*help), "btMenu")->x(), rect.left());
        EXPECT_EQ(childAt(page(*help), "btMenu")->y(), rect.top());

        tap(childAt(page(*help), "btPlay"));
        EXPECT_EQ(shell->log, (Log{"ready", "close"}));
        // No next screen means that the help simply gives way to the game.
        EXPECT_EQ(shell->next, nullptr);
        // The clips stop and the stage settings return at the close, before the fade-out has run.
        EXPECT_EQ(playingCount(tuto), 0);
        expectRestored();
        // The end falls between 100 and 250 after the tap: first the screen must still live, then
        // it must be gone.
        t.advance(100);
        EXPECT_FALSE(help->isDestroyed());
        t.advance(150);
        EXPECT_EQ(shell->log, (Log{"ready", "close", "end"}));
        ASSERT_TRUE(help->isDestroyed());
        expectRestored();
        // The local pointer keeps the tutorial alive after the screen has let go of it, so its
        // state can still be read.
        const auto desc = tuto->desc();
        EXPECT_EQ(tuto->parent(), nullptr);
        EXPECT_EQ(desc->usedInstances.count(tuto), 0u);
        // The instance is reused, so it must be handed back rewound; otherwise the next help would
        // begin in the middle of the animation.
        for (const auto& clip : animatedClips(tuto)) {
            EXPECT_EQ(clip->currentFrame(), 1);
        }
        // Asking for the asset again yields the very same instance, which proves that it was
        // returned and not lost.
        EXPECT_EQ(AssetsMgr::getInstance().getAssetInstance("tuto" + id), tuto);
    }
}

TEST_F(Aide, PreGameMenuButtonAndKeysLeadBackToTheGameMenu)
{
    shell->startAtReady = false;
    for (const std::string how : {"menu", "back", "menuKey"}) {
        SCOPED_TRACE(how);
        shell->log.clear();
        auto help = open<ScreenAidePreGame>("2");
        help->start();
        ASSERT_TRUE(tutoShown(*help));
        // Taken now because the page's state is checked after the screen has been destroyed.
        const auto pageAsset = help->getMenuAsset();
        if (how == "menu") {
            tap(childAt(page(*help), "btMenu"));
        } else {
            key(*help, how == "back" ? pf::Keys::Back : pf::Keys::Menu);
        }
        EXPECT_EQ(shell->log, (Log{"ready", "close"}));
        EXPECT_TRUE(closedToMenus(std::nullopt));
        expectRestored();
        // A key during the fade-out must have no effect: the log below still holds a single close.
        key(*help, pf::Keys::Back);
        t.advance(250);
        EXPECT_EQ(shell->log, (Log{"ready", "close", "end"}));
        // The page goes back opaque and with btPlay visible, although the screen faded it out and
        // had hidden the button while waiting.
        EXPECT_EQ(pageAsset->alpha(), 1.0);
        EXPECT_TRUE(
            childAt(std::dynamic_pointer_cast<pf::DisplayObjectContainer>(pageAsset->content()), "btPlay")->visible());
    }
}

TEST_F(Aide, PreGameClosedWhileItsTutorialLoadsRestoresNothingAndShowsNothingLater)
{
    shell->startAtReady = false;
    for (const bool destroyAtOnce : {false, true}) {
        SCOPED_TRACE(destroyAtOnce);
        shell->log.clear();
        const PatternAsset tuto("tuto5", PatternAsset::FIND_ON_ID, PatternAsset::MATCH_ALL);
        // Freed first and then unloaded, so that start really has to load the file and the close
        // falls into that load.
        AssetsMgr::getInstance().freeAssets(tuto);
        AssetsMgr::getInstance().unloadAssets(nullptr, nullptr, tuto);
        auto help = open<ScreenAidePreGame>("5");
        // 50 is neither the tutorial's 24 nor a value the screen sets here. Finding it unchanged
        // after the key shows that a close before the tutorial appears leaves the stage alone.
        MySystem::setFPS(50);
        help->start();
        key(*help, pf::Keys::Menu);
        EXPECT_TRUE(closedToMenus(std::nullopt));
        EXPECT_EQ(t.stage().quality(), pf::RenderQuality::Low);
        EXPECT_EQ(t.stage().frameRate(), 50);
        // The second pass cuts the fade-out short and destroys the screen while the load may still
        // be under way.
        if (destroyAtOnce) {
            help->destroy();
            EXPECT_EQ(t.stage().frameRate(), MySystem::FPS());
        }
        // Long enough for the fade-out to end and for a late load to report back, which must then
        // neither show nor allocate anything.
        t.advance(1000);
        EXPECT_TRUE(help->isDestroyed());
        EXPECT_FALSE(help->isTutoShown());
        EXPECT_EQ(t.stage().quality(), pf::RenderQuality::Low);
        EXPECT_EQ(t.stage().frameRate(), MySystem::FPS());
        EXPECT_FALSE(AssetsMgr::getInstance().getAssetDescById("tuto5")->isMalloc());
    }
}

TEST_F(Aide, PreGameClosedBeforeItsTutorialIsAllocatedFreesItAgain)
{
    shell->startAtReady = false;
    const PatternAsset tuto("tuto5", PatternAsset::FIND_ON_ID, PatternAsset::MATCH_ALL);
    const auto desc = AssetsMgr::getInstance().getAssetDescById("tuto5");
    ASSERT_TRUE(desc);
    for (const bool destroyAtOnce : {false, true}) {
        SCOPED_TRACE(destroyAtOnce);
        // Needed on the second pass too, which must also begin with a tutorial that is not
        // allocated.
        AssetsMgr::getInstance().freeAssets(tuto);
        // The file is already loaded: the load ends within start and the allocation waits for the next frame.
        auto loader = RundelLoader::create();
        AssetsMgr::getInstance().loadAssets(*loader, tuto);
        bool loaded = false;
        loader->load(std::make_shared<RundelLoaderListener>([&loaded](RundelLoader&) { loaded = true; }));
        ASSERT_TRUE(apptest::turnUntil(t.runtime(), [&] { return loaded; }));
        auto help = open<ScreenAidePreGame>("5");
        help->start();
        // Sent with no frame in between, so the key arrives while the allocation is still pending.
        key(*help, pf::Keys::Back);
        if (destroyAtOnce) {
            help->destroy();
        }
        EXPECT_FALSE(desc->isMalloc());
        t.advance(1000);
        EXPECT_TRUE(help->isDestroyed());
        EXPECT_FALSE(help->isTutoShown());
        // Checked again after a second, because an allocation that was not called off would show
        // up only in a later frame.
        EXPECT_FALSE(desc->isMalloc());
        EXPECT_TRUE(desc->usedInstances.empty());
    }
}

TEST_F(Aide, PreGameSendsItsPageWithTheGameId)
{
    XitiMgr xiti(t.runtime(), shell->savedDatasStore(), XitiMgr::Settings{.collector = server.url(""), .site = "1"});
    auto help = open<ScreenAidePreGame>("6");
    ASSERT_TRUE(apptest::turnUntil(t.runtime(), [&] {
        // Kept in a local so that begin and end belong to the same list. The page is searched
        // among all requests, as others may have been sent before it.
        const auto requests = server.requests();
        return std::any_of(requests.begin(), requests.end(),
                           [](const auto& path) { return path.find("page_aide_jeu6") != std::string::npos; });
    }));
}

TEST_F(Aide, InGameOpensWithOrWithoutItsFadeAndShowsTheAllocatedTutorial)
{
    // Done once for both passes: the first help gives the tutorial back but leaves it allocated
    // for the second.
    allocTuto("8");
    for (const bool skipFade : {false, true}) {
        SCOPED_TRACE(skipFade);
        shell->log.clear();
        auto help = open<ScreenAideInGame>("8", skipFade);
        if (!skipFade) {
            // With the fade, ready is held back until the page is opaque. Without it, ready
            // arrives during open, which is why this block is skipped.
            EXPECT_TRUE(shell->log.empty());
            EXPECT_EQ(help->getMenuAsset()->alpha(), 0.0);
            EXPECT_TRUE(visible(*help, "mcWait"));
            t.advance(100);
            // The pause must stop the fade: only 100 + 150 = 250 of running time counts, and the
            // 500 spent paused add nothing.
            help->switchPause(true);
            t.advance(500);
            EXPECT_TRUE(shell->log.empty());
            help->switchPause(false);
            t.advance(150);
        }
        EXPECT_EQ(shell->log, Log{"ready"});
        EXPECT_EQ(help->getMenuAsset()->alpha(), 1.0);
        // No waiting is needed here. The tutorial is already allocated, so it appears as soon as
        // the shell starts the screen at ready.
        ASSERT_TRUE(help->isTutoShown());
        EXPECT_FALSE(visible(*help, "mcWait"));
        EXPECT_TRUE(visible(*help, "mcBoard"));
        EXPECT_EQ(t.stage().quality(), pf::RenderQuality::Medium);
        EXPECT_EQ(t.stage().frameRate(), 24);
        const auto tuto = help->getTutoAsset();
        // Pausing an open help stops every clip of the tutorial, and resuming sets all of them
        // going again.
        help->switchPause(true);
        EXPECT_EQ(playingCount(tuto), 0);
        help->switchPause(false);
        EXPECT_EQ(playingCount(tuto), static_cast<int>(animatedClips(tuto).size()));

        help->destroy();
        expectRestored();
        EXPECT_EQ(tuto->parent(), nullptr);
        EXPECT_EQ(tuto->desc()->usedInstances.count(tuto), 0u);
    }
}

TEST_F(Aide, InGameControlsResumeOrLeaveForTheGameMenu)
{
    allocTuto("9");
    shell->game = std::make_shared<FakeGame>("9");
    struct Case {
        const char* how;
        bool toMenus;
    };
    // Apart from the menu button and the menu key, everything resumes the game, even a tap on the
    // text or the tutorial. The back key resumes as well, while in the pre-game help it leads to
    // the menus.
    for (const Case c : {Case{"play", false}, Case{"page", false}, Case{"tutorial", false}, Case{"text", false},
                         Case{"board", false}, Case{"back", false}, Case{"menu", true}, Case{"menuKey", true}}) {
        SCOPED_TRACE(c.how);
        shell->log.clear();
        // Otherwise the screen left by an earlier case could be taken for the result of this one.
        shell->next.reset();
        auto help = open<ScreenAideInGame>("9", true);
        ASSERT_TRUE(help->isTutoShown());
        const std::string how = c.how;
        if (how == "play" || how == "menu") {
            tap(childAt(page(*help), how == "play" ? "btPlay" : "btMenu"));
        } else if (how == "page") {
            tapAt({600, 600});
        } else if (how == "board") {
            // The bounds are taken in stage coordinates, as tapAt needs them. A point 8 inside the
            // corner hits the board itself rather than something lying on its middle.
            const pf::Rectangle board = childAt(page(*help), "mcBoard")->getBounds(&t.stage());
            tapAt({board.x + 8, board.y + 8});
        } else if (how == "tutorial" || how == "text") {
            tap(childAt(page(*help), how == "text" ? "txtContent" : "mcContent"));
        } else {
            key(*help, how == "back" ? pf::Keys::Back : pf::Keys::Menu);
        }
        EXPECT_EQ(shell->log, (Log{"ready", "close"}));
        if (c.toMenus) {
            // Unlike the pre-game help, the black screen carries the id of the running game.
            EXPECT_TRUE(closedToMenus("9"));
        } else {
            EXPECT_EQ(shell->next, nullptr);
        }
        expectRestored();
        t.advance(250);
        EXPECT_EQ(shell->log, (Log{"ready", "close", "end"}));
    }
}

TEST_F(Aide, InGameMenuCarriesTheRunningGamesId)
{
    allocTuto("7");
    // The help is opened for game 7 while game 3 is running, so the id found at the close shows
    // which of the two was used.
    shell->game = std::make_shared<FakeGame>("3");
    auto help = open<ScreenAideInGame>("7", true);
    EXPECT_FALSE(visible(*help, "mcBoard"));
    tap(childAt(page(*help), "btMenu"));
    EXPECT_TRUE(closedToMenus("3"));
    // Lets the fade-out finish, so the screen ends by itself before teardown.
    t.advance(250);
}
