#pragma once

#include "app/device/MobileDeviceMgr.hpp"
#include "app/game/GameMgrAssetsPelmo.hpp"
#include "app/game/IGameShell.hpp"
#include "app/game/hud/MyPelmoHUD.hpp"
#include "app/local/LocalTextField.hpp"
#include "app/screen/ScreenMainMenu.hpp"
#include "app/shell/MyShell.hpp"
#include "app/shell/ScreenFactory.hpp"
#include "app/shell/xiti/XitiMgr.hpp"
#include "framework/bitmap/BitmapMovieClip.hpp"
#include "framework/display/InterpoPiloter.hpp"
#include "framework/loading/ApplicationDomainMgr.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/Event.hpp"
#include "platform/events/KeyEvent.hpp"
#include "platform/movie/ClassSpace.hpp"
#include "tests/app/shell/ShellTestApp.hpp"
#include "tests/support/LoopbackHttpServer.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace shellgame {

// A game over the group "game" + its id (the real data has "game7"): it records what the shell calls, builds one
// sprite in the game layer and (unless told to leave it) takes it away again on destroy.
class FakeGame : public GameMgrAssetsPelmo {
public:
    FakeGame(std::vector<std::string>& log, std::string_view hudType, std::string id)
        : m_log(log)
        , m_hudType(hudType)
        , m_id(std::move(id))
    {
    }

    std::string gameId() const override { return m_id; }
    void init(IGameShell& host, const pf::SpritePtr& container, std::shared_ptr<SavedDatasPelmoGame> record) override
    {
        m_log.push_back("init");
        GameMgrAssetsPelmo::init(host, container, std::move(record));
        setHUD(m_hudType);
        scene = std::make_shared<pf::Sprite>();
        container->addChild(scene);
    }
    void reset(std::shared_ptr<SavedDatasPelmoGame>) override
    {
        m_log.push_back("reset");
        if (readyAgainOnReset && shell) {
            shell->onGameReady();
        }
    }
    void startGame() override { m_log.push_back("start"); }
    void switchPause(bool flag) override { m_log.push_back(flag ? "pause" : "resume"); }
    void destroy() override
    {
        m_log.push_back("destroy");
        if (scene && scene->parent() && !leaveScene) {
            scene->parent()->removeChild(scene.get());
        }
        scene.reset();
        GameMgrAssetsPelmo::destroy();
    }

    const std::shared_ptr<MyPelmoHUD>& hud() const { return myHUD; }

    pf::SpritePtr scene;
    bool leaveScene = false;
    bool readyAgainOnReset = false;

protected:
    void onGameReady() override
    {
        m_log.push_back("ready");
        GameMgrAssetsPelmo::onGameReady();
    }

private:
    std::vector<std::string>& m_log;
    std::string_view m_hudType;
    std::string m_id;
};

// The app's shell with a game factory of the test's choosing and its protected steps open to the test.
class TestShell : public MyShell {
public:
    using MyShell::getDefaultScore;
    using MyShell::killGame;
    using MyShell::launchGame;
    using MyShell::manageEndGameSavedDatas;
    using MyShell::MyShell;

    void chooseMission(std::string id) { _gameId = std::move(id); }

    std::function<std::shared_ptr<IGameMgr>()> factory;

protected:
    std::shared_ptr<IGameMgr> getGameInstance() override { return factory ? factory() : nullptr; }
};

// The app's shell as the entry object builds it, on the real data, with the analytics manager pointed at a
// loopback collector; run to the main menu.
struct GameWorld {
    GameWorld()
        : services(t, store.path, "en", PELMO_DATA)
    {
        MySystem::setStage(t.runtime().stagePtr());
        auto& space = *ApplicationDomainMgr::getInstance().space("");
        LocalTextField::registerClasses(space);
        space.registerClass("BitmapMovieClip", [] { return std::make_shared<BitmapMovieClip>(); });
        space.registerClass("InterpoPiloter", [] { return std::make_shared<InterpoPiloter>(); });
        device = std::make_unique<MobileDeviceMgr>(t.stage(), 960, 640, 1136, 720);
        root = std::make_shared<pf::Sprite>();
        t.stage().addChildAt(root, 0);
        shell = std::make_shared<TestShell>(t.runtime(), t.runtime().service<pf::LocalStore>());
        device->setDeviceCurRenderMgr(shell);
        shell->initShell(root, MyFile("assets.xml"), MyFile("local_en.xml"));
        xiti = std::make_unique<XitiMgr>(t.runtime(), shell->savedDatasStore(),
                                         XitiMgr::Settings{.collector = server.url("/"), .site = "123"});
        EXPECT_TRUE(tickUntil([&] { return current<ScreenMainMenu>() && !shell->getPrevScreen(); }, 600));
    }
    ~GameWorld()
    {
        xiti.reset();
        shell.reset();
        t.stage().removeChild(root.get());
        t.runtime().flushReleases();
        device.reset();
        shelltest::resetManagers();
    }
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    template <typename T>
    std::shared_ptr<T> current() const
    {
        return std::dynamic_pointer_cast<T>(shell->getCurScreen());
    }
    template <typename Done>
    bool tickUntil(Done done, int frames = 300)
    {
        for (int i = 0; i < frames && !done(); ++i) {
            t.tick();
        }
        return done();
    }
    // Nothing closing, the current screen (if any) ready and input free.
    bool settled() const
    {
        return !shell->getPrevScreen() && (!shell->getCurScreen() || shell->getIsCurScreenReady()) &&
               !device->isLocked();
    }

    // As when the game menu has ended on a chosen mission: the pre-game help is current, then the game launches.
    void launch(const std::string& mission)
    {
        shell->chooseMission(mission);
        shell->getCurScreen()->destroy();
        shell->switchLock(true);
        shell->setCurrentScreen(ScreenFactory::makeAidePreGame());
        shell->launchGame();
    }
    void tapCentre()
    {
        t.stage().pointer().press({480, 320});
        t.stage().pointer().release({480, 320});
    }
    void key(std::uint32_t code)
    {
        pf::KeyEvent event(pf::EventType::KeyDown, code);
        shell->onBrowseBack(event);
    }
    void background(bool away)
    {
        pf::Event event(away ? pf::EventType::Deactivate : pf::EventType::Activate);
        t.stage().application().dispatchEvent(event);
    }
    // Game pages sent so far (the hits the analytics manager traced).
    int hits(const std::string& page) const { return traces.count("p=" + page + "_en&"); }
    int count(const std::string& entry) const
    {
        int found = 0;
        for (const auto& line : log) {
            found += line == entry ? 1 : 0;
        }
        return found;
    }
    // The game the factory answers from now on, whatever the mission.
    std::shared_ptr<FakeGame> makeGame(std::string id = "7",
                                       std::string_view hudType = MyPelmoHUD::TYPE_SCORE_TIME_LIFE)
    {
        auto game = std::make_shared<FakeGame>(log, hudType, std::move(id));
        shell->factory = [game] { return game; };
        return game;
    }

    pf::test::LoopbackHttpServer server;
    apptest::Traces traces;
    apptest::TempFolder store;
    pf::test::TestRuntime t;
    shelltest::Services services;
    std::unique_ptr<MobileDeviceMgr> device;
    pf::SpritePtr root;
    std::shared_ptr<TestShell> shell;
    std::unique_ptr<XitiMgr> xiti;
    std::vector<std::string> log;
};

} // namespace shellgame
