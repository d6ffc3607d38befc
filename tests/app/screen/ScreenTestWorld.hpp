#pragma once

#include "app/device/MobileDeviceMgr.hpp"
#include "app/local/LocalMgr.hpp"
#include "app/local/LocalTextField.hpp"
#include "app/screen/MyScreen.hpp"
#include "app/shell/datas/SavedDatasStore.hpp"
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
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/KeyEvent.hpp"
#include "platform/movie/ClassSpace.hpp"
#include "platform/net/Browser.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/sound/Mixer.hpp"
#include "platform/store/LocalStore.hpp"
#include "tests/app/AppTestSupport.hpp"
#include "tests/support/LoopbackHttpServer.hpp"
#include "tests/support/TestRuntime.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace screentest {

inline const std::filesystem::path Data = PELMO_DATA;

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The texts of the app in a language, with the thumbnail's address replaced.
inline std::string textsWithThumbnail(const std::string& address, const std::string& language = "en")
{
    std::string text = readFile(Data / ("local_" + language + ".xml"));
    const std::string from = "https://apps.example.com/pelmo/" + language + "/thumbnail.png";
    if (const std::size_t at = text.find(from); at != std::string::npos) {
        text.replace(at, from.size(), address);
    }
    return text;
}

// A PNG picture of that size, one colour.
inline std::string pngBytes(int width, int height)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.2, 0.6, 0.9);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::string bytes;
    cairo_surface_write_to_png_stream(
        surface,
        [](void* out, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    cairo_surface_destroy(surface);
    return bytes;
}

// Plays the shell's part for one screen: places it in a layer on the stage, starts it at ready, destroys it at
// end and keeps the named next screen; records go to a real store in a folder of the test.
class TestHost : public IShell {
public:
    explicit TestHost(pf::LocalStore& stores)
        : records(stores)
    {
    }

    void initShell(const pf::DisplayObjectContainerPtr&, const MyFile&, const MyFile&) override {}
    void onScreenClose(MyScreen& screen, MyScreenPtr nextScreen) override
    {
        log.push_back("close");
        next = std::move(nextScreen);
        lock(true);
        if (atClose) {
            atClose(screen);
        }
    }
    void onScreenEnd(MyScreen& screen) override
    {
        log.push_back("end");
        screen.destroy();
        lock(false);
    }
    void onScreenReady(MyScreen& screen) override
    {
        log.push_back("ready");
        screen.start();
        lock(false);
    }
    std::optional<SavedDatasPelmoProfile> getSavedDatas(std::optional<std::string_view> id, bool create) override
    {
        ++reads;
        return records.getSavedDatas(id, create);
    }
    void setSavedDatas(std::optional<std::string_view> id, const SavedDatas* record) override
    {
        ++writes;
        records.setSavedDatas(id, record);
    }

    void show(pf::Stage& stage, const MyScreenPtr& screen)
    {
        auto layer = std::make_shared<pf::Sprite>();
        stage.addChildAt(layer, 0);
        screen->initScreen(*this, layer);
    }

    static void lock(bool on)
    {
        if (MobileDeviceMgr* device = MobileDeviceMgr::getInstance()) {
            device->switchLock(on);
        }
    }

    SavedDatasStore records;
    std::vector<std::string> log;
    MyScreenPtr next;
    // Runs when a screen starts to close, after the host's own part.
    std::function<void(MyScreen&)> atClose;
    int reads = 0;
    int writes = 0;
};

// A headless runtime with what the app's screens use: the device manager of a 960x640 screen, the texts of a language
// (English by default), the catalogue of the app with the group "main" of the real data loaded and allocated, silent
// sound, a store in a folder of the test, and a browser whose command does nothing.
class ScreenWorld : public ::testing::Test {
protected:
    explicit ScreenWorld(const std::string& os = "Linux 6.1", const std::string& language = "en")
    {
        resetManagers();
        MySystem::setStage(t.runtime().stagePtr());
        pf::DeviceOptions options;
        options.language = language;
        options.osDescription = os;
        options.screenWidth = 960;
        options.screenHeight = 640;
        options.dpi = 96;
        t.runtime().service<pf::DeviceServices>(t.runtime(), options);
        stores = &t.runtime().service<pf::LocalStore>(pf::LocalStore::Settings{.folder = folder.path});
        t.runtime().service<pf::Mixer>(t.runtime(), pf::Mixer::Options{.device = "silent", .dataFolder = Data});
        t.runtime().service<pf::HttpClient>(t.runtime());
        browser = &t.runtime().service<pf::Browser>(t.runtime(), pf::Browser::Settings{.command = "true"});
        RundelLoaderMgr::getInstance().setDataFolder(Data);
        auto& space = *ApplicationDomainMgr::getInstance().space("");
        LocalTextField::registerClasses(space);
        space.registerClass("BitmapMovieClip", [] { return std::make_shared<BitmapMovieClip>(); });
        space.registerClass("InterpoPiloter", [] { return std::make_shared<InterpoPiloter>(); });
        device = std::make_unique<MobileDeviceMgr>(t.stage(), 960, 640, 1136, 720);
        local = std::make_unique<LocalMgr>(textsWithThumbnail(server.url(ThumbnailPath), language));
        catalogue = AssetsMgr::parseCatalogue(readFile(Data / "assets.xml"));
        AssetsMgr::getInstance(catalogue.get());
        loadGroup("main");
        host = std::make_unique<TestHost>(*stores);
    }
    ~ScreenWorld() override
    {
        host.reset();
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

    // Loads the catalogue's group (with its nested groups) and allocates it at once.
    void loadGroup(const std::string& id)
    {
        const PatternAsset group(id, PatternAsset::FIND_ON_GROUP, PatternAsset::MATCH_ALL);
        auto loader = RundelLoader::create();
        AssetsMgr::getInstance().loadAssets(*loader, group);
        bool done = false;
        loader->load(std::make_shared<RundelLoaderListener>([&done](RundelLoader&) { done = true; }));
        for (int i = 0; i < 200 && !done; ++i) {
            t.tick();
        }
        ASSERT_TRUE(done) << id;
        AssetsMgr::getInstance().mallocAssets(nullptr, group);
        t.tick(2);
    }

    // A press and a release at the centre of the object, through the stage's pointer.
    void tap(const pf::DisplayObjectPtr& object)
    {
        ASSERT_TRUE(object);
        const pf::Rectangle box = object->getBounds(&t.stage());
        const pf::Point centre{box.x + box.width / 2, box.y + box.height / 2};
        t.stage().pointer().press(centre);
        t.stage().pointer().release(centre);
    }
    void tapAt(pf::Point stagePoint)
    {
        t.stage().pointer().press(stagePoint);
        t.stage().pointer().release(stagePoint);
    }
    void press(const pf::DisplayObjectPtr& object)
    {
        ASSERT_TRUE(object);
        const pf::Rectangle box = object->getBounds(&t.stage());
        t.stage().pointer().press({box.x + box.width / 2, box.y + box.height / 2});
    }
    void key(MyScreen& screen, std::uint32_t code)
    {
        pf::KeyEvent event(pf::EventType::KeyDown, code);
        screen.onBrowseBack(event);
    }

    static constexpr const char* ThumbnailPath = "/thumb.png";

    pf::test::LoopbackHttpServer server;
    apptest::Traces traces;
    apptest::TempFolder folder;
    pf::test::TestRuntime t;
    pf::LocalStore* stores = nullptr;
    pf::Browser* browser = nullptr;
    std::unique_ptr<MobileDeviceMgr> device;
    std::unique_ptr<LocalMgr> local;
    std::unique_ptr<pugi::xml_document> catalogue;
    std::unique_ptr<TestHost> host;
};

// The child at a path of names ("a/b/c") below root, or null.
inline pf::DisplayObjectPtr childAt(const pf::DisplayObjectContainerPtr& root, const std::string& path)
{
    pf::DisplayObjectPtr at = root;
    std::size_t from = 0;
    while (at && from <= path.size()) {
        const std::size_t to = std::min(path.find('/', from), path.size());
        auto box = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(at);
        at = box ? box->getChildByName(path.substr(from, to - from)) : nullptr;
        from = to + 1;
    }
    return at;
}

} // namespace screentest
