/*
 * Runs a game manager through a shell from init to destroy and checks its asset group on the way:
 * allocated by the time ready is logged, gone again after destroy, even when destroy comes before
 * ready. The helpers look assets up by id in the asset and loader singletons, so a check sees what
 * the manager left there, not what it reports.
 */
#include "framework/assets/AssetDesc.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "framework/loading/RundelLoaderMgr.hpp"
#include "tests/app/shell/ShellGameWorld.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using shellgame::GameWorld;

bool isMalloc(const std::string& asset)
{
    const auto desc = AssetsMgr::getInstance().getAssetDescById(asset);
    return desc && desc->isMalloc();
}

bool isFileLoaded(const std::string& asset)
{
    const auto desc = AssetsMgr::getInstance().getAssetDescById(asset);
    // The loader is asked by the id of the file holding the asset; an unknown asset or one without
    // a file counts as not loaded.
    return desc && desc->file() && RundelLoaderMgr::getInstance().getLoadingFile(desc->file()->id());
}

bool logged(const GameWorld& w, const std::string& entry)
{
    return std::find(w.log.begin(), w.log.end(), entry) != w.log.end();
}

TEST(GameMgrAssets, ReportsReadyOnceItsGroupIsAllocatedAndStoresItsRecordOnDestroy)
{
    GameWorld w;
    const auto game = w.makeGame("7");
    auto record = std::make_shared<SavedDatasPelmoGame>("stars=1#bestScore=40");
    game->init(*w.shell, w.shell->getGameContainer(), record);
    EXPECT_EQ(game->getDatas(), record);
    EXPECT_TRUE(game->hud());
    EXPECT_FALSE(logged(w, "ready"));
    EXPECT_LT(game->mallocRate(), 1);
    ASSERT_TRUE(w.tickUntil([&] { return logged(w, "ready"); }));
    EXPECT_EQ(game->mallocRate(), 1);
    EXPECT_TRUE(isMalloc("game7_bg"));
    EXPECT_TRUE(isMalloc("game7_item_good_0"));

    // Changed after init, so the shell's stored data matches below only if destroy stores the
    // record as it stands then.
    record->setKeyValue("lastLvl", "2");
    game->destroy();
    EXPECT_EQ(w.shell->getGameSavedDatas("7").getDatas(), record->getDatas());
    EXPECT_FALSE(game->getDatas());
    EXPECT_FALSE(game->hud());
    EXPECT_FALSE(isMalloc("game7_bg"));
    EXPECT_FALSE(isFileLoaded("game7_bg"));
    w.shell->killGame();
}

TEST(GameMgrAssets, NothingToAllocateIsAllAllocated)
{
    struct Probe : GameMgrAssets {
        using GameMgrAssets::onMallocProgress;
    };
    const auto game = std::make_shared<Probe>();
    // With 0 of 0 a plain division gives no usable rate, so this case must come out as 1.
    game->onMallocProgress(0, 0);
    EXPECT_EQ(game->mallocRate(), 1.0);
}

TEST(GameMgrAssets, DestroyedBeforeReadyNeverReportsAndLeavesNothingLoaded)
{
    GameWorld w;
    for (const bool waitForTheFile : {false, true}) {
        SCOPED_TRACE(waitForTheFile ? "destroyed while allocating" : "destroyed while loading");
        w.log.clear();
        const auto game = w.makeGame("7");
        game->init(*w.shell, w.shell->getGameContainer(), std::make_shared<SavedDatasPelmoGame>());
        if (waitForTheFile) {
            ASSERT_TRUE(apptest::turnUntil(w.t, [&] { return isFileLoaded("game7_bg"); }));
        }
        ASSERT_FALSE(logged(w, "ready"));
        game->destroy();
        w.shell->killGame();
        // Sixty more ticks let a load or allocation that outlived destroy end and show itself in
        // the log.
        w.t.tick(60);
        EXPECT_FALSE(logged(w, "ready"));
        EXPECT_FALSE(isMalloc("game7_bg"));
        EXPECT_FALSE(isFileLoaded("game7_bg"));
    }
}

} // namespace
