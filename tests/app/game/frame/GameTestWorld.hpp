/*
 * Builds the headless world in which the frame tests run a game, and takes it down again. The
 * constructor goes from the singletons through device, texts and catalogue to the fake shell,
 * since each game needs all of them at init. A test then calls startGame, which ticks until the
 * shell has counted ready, and play, which resumes the HUD and starts the game. The managers are
 * process-wide, so they are reset on both sides of a test.
 */
#pragma once

#include "app/device/MobileDeviceMgr.hpp"
#include "app/game/IGameMgr.hpp"
#include "app/game/IGameShell.hpp"
#include "app/game/hud/MyPelmoHUD.hpp"
#include "app/local/LocalMgr.hpp"
#include "app/local/LocalTextField.hpp"
#include "app/shell/datas/SavedDatasPelmoGame.hpp"
#include "framework/assets/AssetDesc.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "framework/assets/PatternAsset.hpp"
#include "framework/bitmap/BitmapMovieClip.hpp"
#include "framework/bitmap/BitmapMovieClipMgr.hpp"
#include "framework/display/InterpoPiloter.hpp"
#include "framework/loading/ApplicationDomainMgr.hpp"
#include "framework/loading/RundelLoader.hpp"
#include "framework/loading/RundelLoaderListener.hpp"
#include "framework/loading/RundelLoaderMgr.hpp"
#include "framework/shell/MySystem.hpp"
#include "platform/device/DeviceServices.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/movie/ClassSpace.hpp"
#include "platform/sound/Mixer.hpp"
#include "tests/app/AppTestSupport.hpp"
#include "tests/support/TestRuntime.hpp"
#include "tests/support/game/FakeGameShell.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace gametest {

inline const std::filesystem::path Data = PELMO_DATA;

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string, not
// an error.
inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A headless runtime with what a game uses: the device manager of a 960x640 screen (with a simulated
// accelerometer when asked), the English texts, the app's catalogue with the group "main" (the HUD) of the real
// data loaded and allocated, silent sound, and a fake game shell.
class GameWorld : public ::testing::Test {
protected:
    explicit GameWorld(bool withAccelerometer = false)
    {
        resetManagers();
        MySystem::setStage(t.runtime().stagePtr());
        pf::DeviceOptions options;
        options.language = "en";
        options.osDescription = "Linux 6.1";
        options.screenWidth = 960;
        options.screenHeight = 640;
        options.dpi = 96;
        options.simulateAccelerometer = withAccelerometer;
        deviceServices = &t.runtime().service<pf::DeviceServices>(t.runtime(), options);
        t.runtime().service<pf::Mixer>(t.runtime(), pf::Mixer::Options{.device = "silent", .dataFolder = Data});
        RundelLoaderMgr::getInstance().setDataFolder(Data);
        auto& space = *ApplicationDomainMgr::getInstance().space("");
        LocalTextField::registerClasses(space);
        space.registerClass("BitmapMovieClip", [] { return std::make_shared<BitmapMovieClip>(); });
        space.registerClass("InterpoPiloter", [] { return std::make_shared<InterpoPiloter>(); });
        device = std::make_unique<MobileDeviceMgr>(t.stage(), 960, 640, 1136, 720);
        local = std::make_unique<LocalMgr>(readFile(Data / "local_en.xml"));
        catalogue = AssetsMgr::parseCatalogue(readFile(Data / "assets.xml"));
        // The manager is handed a raw pointer, so the document stays owned by the catalogue member
        // for as long as the manager may use it.
        AssetsMgr::getInstance(catalogue.get());
        loadGroup("main");
        shell = std::make_unique<FakeGameShell>(t.stage());
    }
    ~GameWorld() override
    {
        // The game goes first, while shell, device and managers still exist. A test that called
        // killGame but kept shell->game has destroy run a second time here, so destroy must stand
        // being repeated.
        if (shell && shell->game) {
            shell->killGame();
            shell->game.reset();
        }
        shell.reset();
        t.runtime().flushReleases();
        local.reset();
        device.reset();
        resetManagers();
    }

    static void resetManagers()
    {
        AssetsMgr::resetForTests();
        RundelLoaderMgr::resetForTests();
        ApplicationDomainMgr::resetForTests();
        BitmapMovieClipMgr::resetForTests();
    }

    // The app's catalogue with one text replaced, in place of the one the world started with (the HUD's group
    // loaded again).
    void useCatalogueWith(const std::string& from, const std::string& to)
    {
        // Replaces the first occurrence only. If the text is not found, the assertion leaves this
        // helper before the current catalogue is touched, and the calling test carries on with a
        // failure recorded.
        std::string text = readFile(Data / "assets.xml");
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        // The manager is dropped before the assignment below frees the document whose pointer it
        // was given.
        AssetsMgr::resetForTests();
        catalogue = AssetsMgr::parseCatalogue(text);
        AssetsMgr::getInstance(catalogue.get());
        loadGroup("main");
    }

    void loadGroup(const std::string& id)
    {
        const PatternAsset group(id, PatternAsset::FIND_ON_GROUP, PatternAsset::MATCH_ALL);
        auto loader = RundelLoader::create();
        AssetsMgr::getInstance().loadAssets(*loader, group);
        bool done = false;
        loader->load(std::make_shared<RundelLoaderListener>([&done](RundelLoader&) { done = true; }));
        // Loading advances with the ticks, so the wait has to drive them; 200 without an end is a
        // failure.
        for (int i = 0; i < 200 && !done; ++i) {
            t.tick();
        }
        ASSERT_TRUE(done);
        // Allocation follows the end of the load, because the group's files have to be there
        // first.
        AssetsMgr::getInstance().mallocAssets(nullptr, group);
        t.tick(2);
    }

    // Makes the game current, initialises it with a record of that many stars and ticks until it is ready.
    template <typename Game>
    std::shared_ptr<Game> startGame(int stars = 0)
    {
        auto game = std::make_shared<Game>();
        record = std::make_shared<SavedDatasPelmoGame>();
        record->setNbStars(stars);
        // Set before init, so that a notice from the game already finds it as the shell's current
        // game.
        shell->game = game;
        game->init(*shell, shell->gameContainer, record);
        EXPECT_EQ(shell->ready, 0) << "ready is reported on a later turn";
        // At most 600 ticks. The ready count must be 0 on entry, so a test starting a second game
        // kills the first and clears the count. A game that never gets ready is still returned,
        // with the failure recorded.
        for (int i = 0; i < 600 && shell->ready == 0; ++i) {
            t.tick();
        }
        EXPECT_EQ(shell->ready, 1);
        return game;
    }

    // What the shell does when the help page closes: the HUD resumes, then the game starts.
    void play(IGameMgr& game)
    {
        shell->hud->switchPause(false);
        game.startGame();
    }

    // Takes an asset id such as "game5_card3", whereas isLoaded takes a file id such as
    // "game5_card3.movie". An unknown asset counts as not allocated.
    bool isAllocated(const std::string& id) const
    {
        auto desc = AssetsMgr::getInstance().getAssetDescById(id);
        return desc && desc->isMalloc();
    }
    static bool isLoaded(const std::string& file)
    {
        return RundelLoaderMgr::getInstance().getLoadingFile(file) != nullptr;
    }

    apptest::Traces traces;
    // Declared ahead of the device and the shell, which are built on its stage: members are
    // destroyed in reverse order, so the runtime outlives them.
    pf::test::TestRuntime t;
    // Not owned: the service belongs to the runtime.
    pf::DeviceServices* deviceServices = nullptr;
    std::unique_ptr<MobileDeviceMgr> device;
    std::unique_ptr<LocalMgr> local;
    std::unique_ptr<pugi::xml_document> catalogue;
    std::unique_ptr<FakeGameShell> shell;
    // The record of the latest startGame, kept so that a test can change it and see what the game
    // reads from it later.
    std::shared_ptr<SavedDatasPelmoGame> record;
};

} // namespace gametest
