#include "app/device/MobileDeviceMgr.hpp"
#include "app/local/LocalMgr.hpp"
#include "app/screen/ScreenKiwop.hpp"
#include "app/screen/ScreenMainMenu.hpp"
#include "tests/app/shell/ShellTestApp.hpp"

#include <gtest/gtest.h>

namespace {

using shelltest::AppRun;

TEST(ShellStartUp, StagesRunInOrderBehindTheSplash)
{
    apptest::TempFolder store;
    AppRun app(store.path);
    MyShell& shell = app.shell();

    // The constructor returns before any file has arrived; the analytics manager has already written the global
    // record.
    EXPECT_EQ(LocalMgr::getInstance(), nullptr);
    EXPECT_FALSE(AssetsMgr::hasInstance());
    EXPECT_TRUE(shell.getSavedDatas(std::nullopt)->getKeyValue("idClient"));
    EXPECT_FALSE(shell.getSavedDatas("0"));
    const auto root = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(app.main->getChildAt(0));
    ASSERT_TRUE(root);
    ASSERT_EQ(root->numChildren(), 3);
    EXPECT_EQ(root->getChildAt(0), shell.getGameContainer());
    EXPECT_EQ(root->getChildAt(1), shell.getHUDContainer());
    EXPECT_EQ(root->getChildAt(2), shell.getScreenContainer(*std::make_shared<ScreenKiwop>()));
    EXPECT_EQ(app.main->numChildren(), 2);

    // Stage 1 then 2 then 3: texts and catalogue, then the splash, which is ready at once.
    ASSERT_TRUE(app.tickUntil([&] { return LocalMgr::getInstance() != nullptr; }));
    EXPECT_TRUE(AssetsMgr::hasInstance());
    EXPECT_FALSE(shell.getCurScreen());
    ASSERT_TRUE(app.tickUntil([&] { return app.current<ScreenKiwop>() != nullptr; }));
    EXPECT_TRUE(shell.getIsCurScreenReady());
    EXPECT_FALSE(app.main->device().isLocked());
    // Stage 4 ran inside the splash's ready notice: profile "0" exists.
    ASSERT_TRUE(shell.getSavedDatas("0"));
    EXPECT_EQ(shell.getSavedDatas("0")->getDatas(), "char:0");

    // Stage 5: "main" is allocated long before the wait is over; the splash stays its 2000 ms.
    app.t.advance(1900);
    EXPECT_TRUE(app.current<ScreenKiwop>());
    ASSERT_TRUE(app.tickUntil([&] { return app.current<ScreenMainMenu>() != nullptr && !shell.getPrevScreen(); }));
    EXPECT_FALSE(app.main->device().isLocked());
    EXPECT_EQ(shell.getScreenContainer(*shell.getCurScreen())->numChildren(), 1);
}

TEST(ShellStartUp, TextsFileByDeviceLanguage)
{
    const struct {
        const char* code;
        const char* file;
    } cases[] = {{"es", "local_es.xml"}, {"de", "local_de.xml"},    {"en", "local_en.xml"},
                 {"fr", "local_en.xml"}, {"es_ES", "local_en.xml"}, {"", "local_en.xml"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Main::localFile(c.code).name, c.file);
    }
}

TEST(ShellStartUp, MissingTextsFileStopsTheAppWithAnError)
{
    apptest::TempFolder store;
    AppRun app(store.path, "es");
    app.t.tick(10);
    EXPECT_EQ(
        app.traces.count("ERROR : ShellDefaultRender::onAssetsMiniLoaded : fichier absent ou illisible : local_es.xml"),
        1);
    EXPECT_TRUE(app.t.runtime().service<pf::DeviceServices>(app.t.runtime()).isExitRequested());
    EXPECT_FALSE(AssetsMgr::hasInstance());
    EXPECT_FALSE(app.shell().getCurScreen());
}

} // namespace
