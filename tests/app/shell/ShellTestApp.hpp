#pragma once

#include "app/Main.hpp"
#include "app/shell/MyShell.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "framework/bitmap/BitmapMovieClipMgr.hpp"
#include "framework/loading/ApplicationDomainMgr.hpp"
#include "framework/loading/RundelLoaderMgr.hpp"
#include "platform/device/DeviceServices.hpp"
#include "platform/display/Stage.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/sound/Mixer.hpp"
#include "platform/store/LocalStore.hpp"
#include "tests/app/AppTestSupport.hpp"
#include "tests/support/TestRuntime.hpp"

#include <filesystem>
#include <memory>
#include <string>

namespace shelltest {

inline std::filesystem::path fixtures()
{
    return std::filesystem::path(PELMO_FIXTURES) / "app" / "shell";
}

// The process-wide managers back at their start state.
inline void resetManagers()
{
    AssetsMgr::resetForTests();
    RundelLoaderMgr::resetForTests();
    ApplicationDomainMgr::resetForTests();
    BitmapMovieClipMgr::resetForTests();
}

// The services a run of the app needs in a headless runtime: a desktop device with the given language, the store
// in a folder of the test, silent sound and the HTTP client; the app's files come from data.
struct Services {
    Services(pf::test::TestRuntime& t, const std::filesystem::path& store, const std::string& language = "en",
             const std::filesystem::path& data = fixtures())
    {
        resetManagers();
        pf::DeviceOptions device;
        device.language = language;
        device.osDescription = "Linux 6.1";
        device.screenWidth = 960;
        device.screenHeight = 640;
        device.dpi = 96;
        t.runtime().service<pf::DeviceServices>(t.runtime(), device);
        t.runtime().service<pf::LocalStore>(pf::LocalStore::Settings{.folder = store});
        t.runtime().service<pf::Mixer>(t.runtime(), pf::Mixer::Options{.device = "silent", .dataFolder = data});
        t.runtime().service<pf::HttpClient>(t.runtime());
        RundelLoaderMgr::getInstance().setDataFolder(data);
    }
};

// One run of the app: its entry object on the stage of a headless runtime. Gone with everything it made when the
// run ends.
struct AppRun {
    explicit AppRun(const std::filesystem::path& store, const std::string& language = "en",
                    const std::filesystem::path& data = fixtures())
        : services(t, store, language, data)
    {
        main = std::make_shared<Main>(t.runtime(), Main::Options{});
        t.stage().addChildAt(main, 0);
    }
    ~AppRun()
    {
        t.stage().removeChild(main.get());
        main.reset();
        t.runtime().flushReleases();
        resetManagers();
    }
    AppRun(const AppRun&) = delete;
    AppRun& operator=(const AppRun&) = delete;

    MyShell& shell() { return static_cast<MyShell&>(*main->shell()); }
    template <typename T>
    std::shared_ptr<T> current()
    {
        return std::dynamic_pointer_cast<T>(shell().getCurScreen());
    }
    // Frames until done() holds; false when it does not within the bound.
    template <typename Done>
    bool tickUntil(Done done, int frames = 300)
    {
        for (int i = 0; i < frames && !done(); ++i) {
            t.tick();
        }
        return done();
    }

    apptest::Traces traces;
    pf::test::TestRuntime t;
    Services services;
    std::shared_ptr<Main> main;
};

} // namespace shelltest
