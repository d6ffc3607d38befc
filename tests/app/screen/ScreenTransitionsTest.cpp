/*
 * Drives three transition screens on a runtime whose clock the tests advance by hand, with no real
 * shell behind them. Each screen reports to a small host that logs the notice and answers it as a
 * shell would, so the log shows both which notices came and in what order. The tests compare the
 * whole log after each step, which also catches a notice that comes twice or too early.
 */
#include "app/screen/ScreenBlackPlayAgain.hpp"
#include "app/screen/ScreenBlackToGUI.hpp"
#include "app/screen/ScreenGameMenu.hpp"
#include "app/screen/ScreenKiwop.hpp"
#include "platform/display/Sprite.hpp"
#include "tests/app/AppTestSupport.hpp"
#include "tests/support/TestRuntime.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the notices of its one screen and plays the shell's part: start at ready, destroy at end.
class TestHost : public IShell {
public:
    void initShell(const pf::DisplayObjectContainerPtr&, const MyFile&, const MyFile&) override {}
    void onScreenClose(MyScreen&, MyScreenPtr next) override
    {
        // The next screen is only identified by its type, then released on return; it is never
        // shown.
        log.push_back(next ? (dynamic_cast<ScreenGameMenu*>(next.get()) ? "close:gamemenu" : "close:other") : "close");
    }
    void onScreenEnd(MyScreen& screen) override
    {
        log.push_back("end");
        screen.destroy();
    }
    void onScreenReady(MyScreen& screen) override
    {
        log.push_back("ready");
        // Starting inside the notice lets one advance log both "ready" and "close", as
        // ScreenBlackPlayAgain does.
        screen.start();
    }
    std::optional<SavedDatasPelmoProfile> getSavedDatas(std::optional<std::string_view>, bool) override
    {
        return std::nullopt;
    }
    void setSavedDatas(std::optional<std::string_view>, const SavedDatas*) override {}

    void show(const MyScreenPtr& s) { s->initScreen(*this, std::make_shared<pf::Sprite>()); }

    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

} // namespace

TEST(ScreenBlack, TransitionsReportReadyAndEndInOrder)
{
    pf::test::TestRuntime t;
    apptest::Traces traces;
    {
        // Declared before the screen, so it is destroyed after it: the screen reports to this host
        // by reference.
        TestHost host;
        auto screen = std::make_shared<ScreenBlackToGUI>(true, "4");
        host.show(screen);
        EXPECT_EQ(host.log, Log{"ready"});
        screen->close();
        EXPECT_EQ(host.log, (Log{"ready", "close:gamemenu"}));
        t.advance(250);
        EXPECT_EQ(host.log, (Log{"ready", "close:gamemenu", "end"}));
        EXPECT_TRUE(screen->isDestroyed());
    }
    {
        TestHost host;
        auto screen = std::make_shared<ScreenBlackPlayAgain>();
        host.show(screen);
        EXPECT_TRUE(host.log.empty());
        EXPECT_EQ(screen->getContainer()->alpha(), 0.0);
        t.advance(250);
        EXPECT_EQ(host.log, (Log{"ready", "close"}));
        t.advance(250);
        EXPECT_EQ(host.log, (Log{"ready", "close", "end"}));
        // A further advance after the end must add no notice.
        t.advance(250);
        EXPECT_EQ(host.log.size(), 3u);
    }
}

TEST(ScreenKiwop, LeavesAtTheLaterOfWaitAndUnlock)
{
    pf::test::TestRuntime t;
    apptest::Traces traces;
    for (bool unlockFirst : {true, false}) {
        SCOPED_TRACE(unlockFirst);
        TestHost host;
        auto splash = std::make_shared<ScreenKiwop>();
        host.show(splash);
        EXPECT_EQ(host.log, Log{"ready"});
        if (unlockFirst) {
            splash->unlock();
            // 1900 is short of the wait and 2100 is past it, so an early unlock alone must not
            // close the splash.
            t.advance(1900);
            EXPECT_EQ(host.log, Log{"ready"});
            t.advance(200);
        } else {
            t.advance(2100);
            EXPECT_EQ(host.log, Log{"ready"});
            splash->unlock();
            // The repeated unlock must not log a second "close".
            splash->unlock();
        }
        t.advance(300);
        EXPECT_EQ(host.log, (Log{"ready", "close", "end"}));
        EXPECT_TRUE(splash->isDestroyed());
    }
}
