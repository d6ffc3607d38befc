/*
 * Checks what the splash does with its picture when it ends, and how a pause affects its timed
 * wait. The fixture shows the splash on a host that logs its callbacks as plain words. Each test
 * then calls unlock, moves the test clock forward and compares the log, whose order is ready,
 * close, end.
 */
#include "app/screen/ScreenKiwop.hpp"

#include "framework/assets/AssetDesc.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "tests/app/screen/ScreenTestWorld.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// The splash over the app's real data, its group "mini" loaded and allocated as the shell's first stage leaves it.
class Splash : public screentest::ScreenWorld {
protected:
    Splash()
    {
        loadGroup("mini");
        desc = AssetsMgr::getInstance().getAssetDescById(std::string(ScreenKiwop::ASSET));
    }

    std::shared_ptr<ScreenKiwop> open()
    {
        auto splash = std::make_shared<ScreenKiwop>();
        host->log.clear();
        host->show(t.stage(), splash);
        return splash;
    }
    bool isFileLoaded() const
    {
        // A missing descriptor or file counts as not loaded, so the loader is asked only with the
        // id of a file that exists.
        return desc && desc->file() && RundelLoaderMgr::getInstance().getLoadingFile(desc->file()->id());
    }

    std::shared_ptr<AssetDesc> desc;
};

TEST_F(Splash, DestroyGivesItsPictureBackAndUnloadsIt)
{
    ASSERT_TRUE(desc);
    ASSERT_TRUE(desc->isMalloc());
    ASSERT_TRUE(isFileLoaded());
    const auto splash = open();
    // Held here so that the picture can still be examined once the splash has destroyed itself.
    const auto picture = splash->getMenuAsset();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->desc(), desc);

    splash->unlock();
    t.advance(ScreenKiwop::WAIT_DURATION + 300);
    ASSERT_EQ(host->log, (Log{"ready", "close", "end"}));
    EXPECT_TRUE(splash->isDestroyed());
    EXPECT_EQ(picture->parent(), nullptr);
    EXPECT_EQ(picture->alpha(), 1.0) << "the faded picture goes back as it came";
    EXPECT_FALSE(desc->isMalloc());
    EXPECT_FALSE(isFileLoaded());
}

TEST_F(Splash, APauseRestartsTheWholeWait)
{
    const auto splash = open();
    splash->unlock();
    // If these 1500 ms still counted after the pause, close would already be logged at
    // WAIT_DURATION - 100 below.
    t.advance(1500);
    splash->switchPause(true);
    t.advance(5000);
    EXPECT_EQ(host->log, Log{"ready"}) << "no wait runs while paused";

    splash->switchPause(false);
    t.advance(ScreenKiwop::WAIT_DURATION - 100);
    EXPECT_EQ(host->log, Log{"ready"}) << "the wait starts again from its beginning";
    // Now 100 ms past the full wait: close is due, while end is still to come.
    t.advance(200);
    EXPECT_EQ(host->log, (Log{"ready", "close"}));
    t.advance(300);
    EXPECT_EQ(host->log, (Log{"ready", "close", "end"}));
}

} // namespace
