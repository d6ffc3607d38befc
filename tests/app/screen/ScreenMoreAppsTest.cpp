/*
 * Checks the page that shows a web view below a top bar: its layout, which links stay in the view,
 * and each way back to the main menu. The fixture redirects the page's addresses to the test's
 * server, so a test chooses success by serving the page and failure by not serving it. Loading is
 * asynchronous, so tests turn the runtime until a title or an alert appears. Leaving is not: close
 * and end are both logged without the clock moving on.
 */
#include "app/screen/ScreenMoreApps.hpp"

#include "app/screen/ScreenAlert.hpp"
#include "app/screen/ScreenMainMenu.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "platform/device/WebView.hpp"
#include "tests/app/screen/ScreenTestWorld.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using screentest::childAt;
using Log = std::vector<std::string>;

class MoreApps : public screentest::ScreenWorld {
protected:
    // The app's build version is appended to this path, both in the address expected and in the
    // page served.
    static constexpr const char* PagePath = "/android?version=";

    explicit MoreApps(const std::string& os = "Linux 6.1")
        : ScreenWorld(os)
    {
        // The page's addresses point at the test's server.
        std::string text = screentest::readFile(screentest::Data / "local_en.xml");
        for (const auto& [from, to] : {std::pair{"https://apps.example.com/pelmo/en/android?version=", PagePath},
                                       std::pair{"https://apps.example.com/pelmo/en/ios?version=", "/ios?v="}}) {
            // Both addresses must occur in the text: for one that is missing, find gives npos and
            // replace throws, which stops the test in its fixture.
            text.replace(text.find(from), std::string(from).size(), server.url(to));
        }
        // The old manager is destroyed first. A plain assignment would construct the new one while
        // the old one is still alive.
        local.reset();
        local = std::make_unique<LocalMgr>(text);
    }

    std::string pageUrl() const { return server.url(PagePath + std::string(pf::DeviceServices::BuildVersion)); }
    void servePage(const std::vector<std::string>& links)
    {
        std::string html = "<html><head><title>More apps test</title></head><body>";
        for (const auto& link : links) {
            html += "<a href=\"" + link + "\">" + link + "</a>";
        }
        // Served under the exact path the view asks for, version included. Tests that skip this
        // call get a load error.
        server.setPage(PagePath + std::string(pf::DeviceServices::BuildVersion), html + "</body></html>");
    }
    std::shared_ptr<ScreenMoreApps> open()
    {
        auto page = std::make_shared<ScreenMoreApps>();
        host->log.clear();
        // Cleared so that a main menu handed on by an earlier page cannot satisfy a later check.
        host->next = nullptr;
        host->show(t.stage(), page);
        return page;
    }
    bool loaded(const ScreenMoreApps& page)
    {
        // The title is the sign of a finished load: it is empty until the page has been read, so
        // served pages need a title.
        return apptest::turnUntil(t.runtime(), [&] { return page.getView() && !page.getView()->title().empty(); });
    }
    bool failed(const ScreenMoreApps& page)
    {
        // A load error is recognised by the screen the page opens over itself.
        return apptest::turnUntil(t.runtime(), [&] { return page.getSubScreen() != nullptr; });
    }
    int requestsTo(const std::string& path) const
    {
        const auto all = server.requests();
        // Compares whole paths, so a request for a link that merely contains the path as a
        // parameter is not counted.
        return static_cast<int>(std::count(all.begin(), all.end(), path));
    }
    void tapLink(const pf::WebView& view, std::size_t index)
    {
        // The view's panel names its links by position, starting with link0.
        tap(view.panel()->getChildByName("link" + std::to_string(index)));
    }
    // The page went at once to a new main menu and released its view.
    void expectLeftAtOnce(const ScreenMoreApps& page, const std::shared_ptr<pf::WebView>& view)
    {
        // The view is passed in separately because the page has already dropped its own pointer to
        // it when these checks run.
        EXPECT_EQ(host->log, (Log{"ready", "close", "end"}));
        EXPECT_TRUE(std::dynamic_pointer_cast<ScreenMainMenu>(host->next));
        EXPECT_TRUE(page.isDestroyed());
        EXPECT_TRUE(view->isDisposed());
        EXPECT_FALSE(view->panel()->parent());
        EXPECT_FALSE(page.getView());
        EXPECT_FALSE(page.getFakeView());
        EXPECT_FALSE(device->isLocked());
    }
};

// The same page on a system name that makes it choose its iOS address.
class MoreAppsOnIOS : public MoreApps {
protected:
    MoreAppsOnIOS()
        : MoreApps("iPhone OS 6.1 iPad3,1")
    {
    }
};

} // namespace

TEST_F(MoreApps, ReadyAtOnceAndLoadsThePageWithTheVersionBelowTheTopBar)
{
    servePage({"/a?site=apps.example.com"});
    auto page = open();
    EXPECT_EQ(host->log, Log{"ready"});
    auto view = page->getView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->location(), pageUrl());
    EXPECT_EQ(traces.count("INFO : ScreenMoreApps::initWebView : " + pageUrl()), 1);
    // The view takes its left edge, width and bottom from this rectangle and its top from the
    // marker in the bar. With a bottom of 600 and a marker at y = 60, the view would be 540 high.
    const pf::Rectangle rect = device->mobileFullscreenRect();
    auto box = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(page->getMenuAsset()->content());
    // The marker is nested in the bar, so its position has to be converted to stage coordinates
    // before it can be compared with the view's.
    auto marker = childAt(box, "mcTop/mcTopWebView");
    ASSERT_TRUE(view->viewPort());
    EXPECT_DOUBLE_EQ(view->viewPort()->x, rect.left());
    EXPECT_DOUBLE_EQ(view->viewPort()->y, marker->localToGlobal({0, 0}).y);
    EXPECT_DOUBLE_EQ(view->viewPort()->width, rect.width);
    EXPECT_DOUBLE_EQ(view->viewPort()->bottom(), rect.bottom());
    EXPECT_DOUBLE_EQ(childAt(box, "mcTop/btClose")->x(), rect.right());
    ASSERT_TRUE(loaded(*page));
    EXPECT_EQ(view->title(), "More apps test");
    EXPECT_FALSE(page->getSubScreen());
    page->destroy();
    EXPECT_TRUE(view->isDisposed());
}

TEST_F(MoreApps, LinksHoldingTheSiteNameStayInTheView)
{
    // The site's name stands only in the query, while the host is the test's server. The link must
    // still stay in the view, so the name counts wherever it occurs in the address.
    const std::string second = "/second?ref=apps.example.com";
    servePage({server.url(second)});
    server.setPage(second, "<html><head><title>Second</title></head><body></body></html>");
    auto page = open();
    ASSERT_TRUE(loaded(*page));
    auto view = page->getView();
    tapLink(*view, 0);
    // The second page has a title of its own, so the change of title proves that the view really
    // moved on.
    ASSERT_TRUE(apptest::turnUntil(t.runtime(), [&] { return view->title() == "Second"; }));
    EXPECT_EQ(view->location(), server.url(second));
    EXPECT_EQ(host->log, Log{"ready"});
    EXPECT_EQ(browser->running(), 0u);
    EXPECT_FALSE(page->isDestroyed());
    page->destroy();
}

TEST_F(MoreApps, OtherLinksGoToTheBrowserFromTheirLastAddressAndTheMenuFollows)
{
    // A link with a second full address inside it. The browser must get only the part from the
    // last address on, here the one ending in /store.
    const std::string out = "/out?to=" + server.url("/store");
    servePage({server.url(out)});
    auto page = open();
    ASSERT_TRUE(loaded(*page));
    auto view = page->getView();
    tapLink(*view, 0);
    // One turn without moving the clock is enough for the tap to take effect.
    t.turn();
    // The browser opens the embedded address; the plain request goes to the whole link.
    EXPECT_EQ(browser->running(), 1u);
    EXPECT_EQ(traces.count("INFO : ScreenMoreApps::onWebViewChangeUrl : " + server.url(out)), 1);
    EXPECT_EQ(traces.count("INFO : ScreenMoreApps::onWebViewChangeUrl : " + server.url("/store")), 1);
    expectLeftAtOnce(*page, view);
    // The plain request outlives the page, which is already destroyed here, so the runtime is
    // turned until it arrives.
    ASSERT_TRUE(apptest::turnUntil(t.runtime(), [&] { return requestsTo(out) == 1; }));
    // The embedded address goes only to the browser command; the app itself must not request it.
    EXPECT_EQ(requestsTo("/store"), 0);
}

TEST_F(MoreApps, CloseButtonAndKeysLeaveAtOnceForTheMainMenu)
{
    const std::vector<std::pair<const char*, std::function<void(ScreenMoreApps&)>>> ways{
        {"close button",
         [this](ScreenMoreApps& p) {
             auto box = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(p.getMenuAsset()->content());
             // The view covers the page below the bar; the close button lies in the bar.
             tap(childAt(box, "mcTop/btClose"));
         }},
        {"back key", [this](ScreenMoreApps& p) { key(p, pf::Keys::Back); }},
        {"menu key", [this](ScreenMoreApps& p) { key(p, pf::Keys::Menu); }},
    };
    // The page is served, but nothing waits for it, so each way out is taken while the load is
    // still under way.
    servePage({});
    for (const auto& [label, act] : ways) {
        SCOPED_TRACE(label);
        auto page = open();
        auto view = page->getView();
        auto asset = page->getMenuAsset();
        act(*page);
        expectLeftAtOnce(*page, view);
        EXPECT_FALSE(asset->parent());
        // The load under way is dropped with the view.
        t.advance(100);
        EXPECT_EQ(host->log, (Log{"ready", "close", "end"}));
    }
}

TEST_F(MoreApps, ALoadErrorCoversTheViewAndEveryWayOutOfTheAlertLeadsToTheMenu)
{
    // The first two ways go through the alert's own picture; the keys are sent to the page, which
    // has to deal with them although the alert lies above it.
    const std::vector<std::pair<const char*, std::function<void(ScreenMoreApps&)>>> ways{
        {"alert close button",
         [this](ScreenMoreApps& p) {
             auto alert = p.getSubScreen();
             tap(childAt(std::dynamic_pointer_cast<pf::DisplayObjectContainer>(alert->getMenuAsset()->content()),
                         "btClose"));
         }},
        {"alert background",
         [this](ScreenMoreApps&) {
             tapAt({60, 320});
         }},
        {"back key", [this](ScreenMoreApps& p) { key(p, pf::Keys::Back); }},
        {"menu key", [this](ScreenMoreApps& p) { key(p, pf::Keys::Menu); }},
    };
    for (const auto& [label, act] : ways) {
        SCOPED_TRACE(label);
        auto page = open();
        auto view = page->getView();
        // No page is served in this test, so the load fails by itself.
        ASSERT_TRUE(failed(*page));
        auto alert = std::dynamic_pointer_cast<ScreenAlert>(page->getSubScreen());
        ASSERT_TRUE(alert);
        EXPECT_TRUE(device->isLocked());
        // The white cover takes the view's area on the layer, the view hides and the alert draws above the cover.
        auto cover = page->getFakeView();
        ASSERT_TRUE(cover);
        // Measured in stage coordinates, the ones the screen rectangle uses. Left and bottom must
        // match it, while the top lies lower because the bar stays uncovered.
        const pf::Rectangle area = cover->getBounds(&t.stage());
        const pf::Rectangle rect = device->mobileFullscreenRect();
        EXPECT_DOUBLE_EQ(area.x, rect.left());
        EXPECT_DOUBLE_EQ(area.bottom(), rect.bottom());
        EXPECT_GT(area.y, rect.top());
        EXPECT_FALSE(view->viewPort());
        EXPECT_FALSE(view->panel()->parent());
        auto layer = page->getContainer();
        // A lower child index is drawn first, so the cover must come before the alert's layer.
        EXPECT_LT(layer->getChildIndex(cover.get()), layer->getChildIndex(alert->getContainer().get()));
        // Lets the alert fade in, after which the device is unlocked. The host's log stays as it
        // was: an alert is the page's own affair.
        t.advance(250);
        EXPECT_EQ(host->log, Log{"ready"});
        EXPECT_FALSE(device->isLocked());
        act(*page);
        expectLeftAtOnce(*page, view);
        EXPECT_TRUE(alert->isDestroyed());
        // Anything the alert still had to report would come during this time and add a second
        // close or end.
        t.advance(300);
        EXPECT_EQ(host->log, (Log{"ready", "close", "end"}));
    }
}

TEST_F(MoreApps, ASecondLoadErrorKeepsTheOneAlert)
{
    auto page = open();
    auto view = page->getView();
    ASSERT_TRUE(failed(*page));
    const auto alert = page->getSubScreen();
    // Counting the layers shows that the second error adds neither another cover nor another
    // alert.
    const int layers = page->getContainer()->numChildren();
    pf::Event again(pf::EventType::IoError);
    // Sent by hand, since the view's own load has already failed once.
    view->dispatchEvent(again);
    t.advance(300);
    EXPECT_EQ(page->getSubScreen(), alert);
    EXPECT_EQ(page->getContainer()->numChildren(), layers);
    EXPECT_FALSE(device->isLocked());
}

TEST_F(MoreApps, NothingComesFromADestroyedPage)
{
    // Destroyed while loading: the failure that arrives later shows nothing.
    auto page = open();
    auto view = page->getView();
    page->destroy();
    EXPECT_TRUE(view->isDisposed());
    // These turns let the outcome of the abandoned load come in, and the clock then runs on for
    // anything delayed.
    for (int i = 0; i < 50; ++i) {
        t.turn();
    }
    t.advance(500);
    EXPECT_EQ(host->log, Log{"ready"});
    EXPECT_FALSE(page->getSubScreen());
    // Destroyed with the alert open: the alert goes with it and reports nothing.
    auto again = open();
    ASSERT_TRUE(failed(*again));
    auto alert = again->getSubScreen();
    again->destroy();
    // The page owns its alert: destroying the page must end the alert without a close or end
    // reaching the host.
    EXPECT_TRUE(alert->isDestroyed());
    EXPECT_FALSE(again->getFakeView());
    t.advance(500);
    EXPECT_EQ(host->log, Log{"ready"});
}

TEST_F(MoreAppsOnIOS, LoadsTheIOSAddress)
{
    auto page = open();
    EXPECT_EQ(page->getView()->location(), server.url("/ios?v=" + std::string(pf::DeviceServices::BuildVersion)));
    page->destroy();
}
