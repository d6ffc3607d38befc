/*
 * Opens the alert over a recording host and follows it from fade-in to end. One test closes it in
 * four ways and checks that a repeated close has no effect and that the next screen reaches the
 * host. The other destroys it early, during the close notice or during the fade-in, and checks
 * that no further notice follows. The log is compared as a whole, so a doubled or stray notice
 * fails the test.
 */
#include "app/screen/ScreenAlert.hpp"

#include "app/screen/ScreenMainMenu.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "platform/text/TextField.hpp"
#include "tests/app/screen/ScreenTestWorld.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using screentest::childAt;
using Log = std::vector<std::string>;

class Alert : public screentest::ScreenWorld {
protected:
    std::shared_ptr<ScreenAlert> open(MyScreenPtr next)
    {
        auto alert = std::make_shared<ScreenAlert>(local->getLocalTxt("alert_net"), std::move(next));
        // Cleared before show, so that a notice sent during the opening is kept.
        host->log.clear();
        host->show(t.stage(), alert);
        return alert;
    }
    static pf::DisplayObjectContainerPtr contentOf(const ScreenAlert& alert)
    {
        return std::dynamic_pointer_cast<pf::DisplayObjectContainer>(alert.getMenuAsset()->content());
    }
};

} // namespace

TEST_F(Alert, FadesInShowsItsHtmlMessageAndClosesOnceByEveryWay)
{
    struct Way {
        const char* label;
        std::function<void(ScreenAlert&)> act;
    };
    const std::vector<Way> ways{
        {"close button", [this](ScreenAlert& a) { tap(childAt(contentOf(a), "btClose")); }},
        {"background",
         [this](ScreenAlert& a) {
             // The point is given in the content's own coordinates and converted, because tapAt
             // works on the stage.
             tapAt(contentOf(a)->localToGlobal({100, 100}));
         }},
        {"back key", [this](ScreenAlert& a) { key(a, pf::Keys::Back); }},
        {"menu key", [this](ScreenAlert& a) { key(a, pf::Keys::Menu); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.label);
        auto next = std::make_shared<ScreenMainMenu>();
        auto alert = open(next);
        auto asset = alert->getMenuAsset();
        ASSERT_TRUE(asset);
        EXPECT_EQ(asset->alpha(), 0.0);
        // Ready is not sent until the fade-in is over.
        EXPECT_TRUE(host->log.empty());
        t.advance(250);
        EXPECT_EQ(host->log, Log{"ready"});
        EXPECT_EQ(asset->alpha(), 1.0);
        auto txt = std::dynamic_pointer_cast<pf::TextField>(childAt(contentOf(*alert), "txt"));
        ASSERT_TRUE(txt);
        // rfind from position 0 can match only at the very start, so this is a test for the
        // prefix.
        EXPECT_EQ(txt->text().rfind("No internet!", 0), 0u) << txt->text();

        way.act(*alert);
        EXPECT_EQ(host->log, (Log{"ready", "close"}));
        EXPECT_EQ(host->next, next);
        // The same action and a key are sent again during the fade-out; the single close in the
        // log shows that both were ignored.
        way.act(*alert);
        key(*alert, pf::Keys::Back);
        t.advance(250);
        EXPECT_EQ(host->log, (Log{"ready", "close", "end"}));
        EXPECT_TRUE(alert->isDestroyed());
        // The picture is handed back opaque, though it was faded out.
        EXPECT_EQ(asset->alpha(), 1.0);
        EXPECT_FALSE(asset->parent());
        host->next.reset();
    }
}

TEST_F(Alert, DestroyedByItsHostAtCloseOrWhileFadingInSendsNothingMore)
{
    for (bool atClose : {true, false}) {
        SCOPED_TRACE(atClose ? "at close" : "while fading in");
        auto alert = open(nullptr);
        // As a host that leaves with its overlay does.
        host->atClose = [atClose](MyScreen& screen) {
            if (atClose) {
                screen.destroy();
            }
        };
        if (atClose) {
            t.advance(250);
            tap(childAt(contentOf(*alert), "btClose"));
            EXPECT_EQ(host->log, (Log{"ready", "close"}));
        } else {
            // Still within the fade-in, so the log is empty and has to stay so.
            t.advance(100);
            alert->destroy();
        }
        const Log before = host->log;
        t.advance(500);
        EXPECT_EQ(host->log, before);
        EXPECT_TRUE(alert->isDestroyed());
        host->atClose = nullptr;
    }
}
