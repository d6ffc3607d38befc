/*
 * Runs a WebView against an HTTP server on the loopback interface and checks what it shows and
 * which events it sends. A test creates the view, attaches listeners, sets a view port, calls
 * loadURL and then turns the runtime until an event has been logged, because results arrive on
 * later turns and not inside the call. Taps go through the stage's pointer like real input, and a
 * tapped link raises a cancellable location event before the next page loads. The last test
 * destroys the view from within its own handlers.
 */
#include "platform/device/WebView.hpp"

#include "platform/core/Runtime.hpp"
#include "platform/device/HtmlPage.hpp"
#include "platform/device/LocationChangeEvent.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/IoErrorEvent.hpp"
#include "platform/text/TextField.hpp"
#include "tests/support/LoopbackHttpServer.hpp"
#include "tests/support/TestRuntime.hpp"
#include "tests/support/TurnUntil.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace pf {
namespace {

using test::turnUntil;

const Rectangle Port{100.0, 80.0, 600.0, 400.0};

struct Pages {
    Pages()
    {
        // Three kinds of link: a relative one, one to another host and a script address. The
        // script link is dropped by the view, so the panel holds link0 and link1 but no link2.
        server.setPage("/apps/index.html", "<html><head><title>More apps</title></head><body>"
                                           "<a href='game.html'>Game</a> <a href='https://outside.example/x'>Out</a>"
                                           "<a href='javascript:run()'>Script</a></body></html>");
        server.setPage("/apps/game.html", "<title>Game page</title>");
    }
    test::LoopbackHttpServer server;
};

// What a view tells its listeners: "complete", "ioError", "changing:<address>".
struct ViewLog {
    // The listeners capture this, so a log must stay where it was built: a copy or a move would
    // leave them writing to the old object.
    explicit ViewLog(WebView& view)
    {
        connections.push_back(
            view.addEventListener(EventType::Complete, [this](Event&) { lines.push_back("complete"); }));
        connections.push_back(view.addEventListener(EventType::IoError, [this](Event& e) {
            lines.push_back("ioError");
            error = static_cast<IoErrorEvent&>(e).text();
        }));
        connections.push_back(view.addEventListener(std::string(WebView::LocationChanging), [this](Event& e) {
            auto& change = static_cast<LocationChangeEvent&>(e);
            lines.push_back("changing:" + change.location());
            // Read when the event fires and not when the listener is added, so a test can set it
            // after building the log.
            if (prevent) {
                e.preventDefault();
            }
        }));
    }
    std::vector<std::string> lines;
    std::string error;
    bool prevent = false;
    // Declared last and therefore destroyed first, while the strings the listeners write to still
    // exist.
    std::vector<Connection> connections;
};

// Presses and releases at one point, 4 units in from the child's origin and converted to stage
// coordinates. The child has to exist already, so the page must have loaded. A failed assertion
// here leaves this helper but not the calling test, which carries on.
void tap(test::TestRuntime& t, WebView& view, const std::string& child)
{
    auto target = view.panel()->getChildByName(child);
    ASSERT_TRUE(target) << child;
    const Point at = target->localToGlobal({4.0, 4.0});
    t.stage().pointer().press(at);
    t.stage().pointer().release(at);
}

TEST(WebView, LoadsAPageAndShowsItsTitleAndLinksOverThePort)
{
    test::TestRuntime t;
    Pages pages;
    auto view = WebView::create(t.runtime());
    ViewLog log(*view);
    view->setViewPort(Port);
    view->loadURL(pages.server.url("/apps/index.html"));
    // loadURL returns before anything is reported, which leaves callers time to add listeners
    // after it.
    EXPECT_TRUE(log.lines.empty());
    ASSERT_TRUE(turnUntil(t, [&] { return !log.lines.empty(); }));

    EXPECT_EQ(log.lines, std::vector<std::string>{"complete"});
    EXPECT_EQ(view->title(), "More apps");
    EXPECT_EQ(view->links(),
              (std::vector<std::string>{pages.server.url("/apps/game.html"), "https://outside.example/x"}));
    ASSERT_EQ(view->panel()->parent(), &t.stage());
    EXPECT_DOUBLE_EQ(view->panel()->x(), Port.x);
    EXPECT_TRUE(view->panel()->getChildByName("link1"));
    EXPECT_FALSE(view->panel()->getChildByName("link2"));

    // It stays above anything added later, an input lock included.
    auto lock = std::make_shared<Sprite>();
    // A fully transparent fill still catches the pointer, so this sprite would swallow taps on the
    // links if it stayed above the panel. The tick that follows its addition is what brings the
    // panel back to the top.
    lock->graphics().beginFill(0, 0.0);
    lock->graphics().drawRect(0, 0, 2000, 2000);
    t.stage().addChild(lock);
    t.tick();
    EXPECT_EQ(t.stage().getChildIndex(view->panel().get()), t.stage().numChildren() - 1);
    EXPECT_EQ(t.stage().pointer().pick(view->panel()->localToGlobal({20.0, 60.0})).get(),
              view->panel()->getChildByName("link0").get());

    // Clearing the view port takes the panel off the stage, and setting a new one puts it back
    // without another loadURL.
    view->setViewPort(std::nullopt);
    EXPECT_EQ(view->panel()->parent(), nullptr);
    view->setViewPort(Rectangle{0, 0, 300, 200});
    EXPECT_EQ(view->panel()->parent(), &t.stage());
}

TEST(WebView, ALinkWithoutTextShowsItsAddressCutOnACharacterBoundary)
{
    test::TestRuntime t;
    test::LoopbackHttpServer server;
    // The cut falls inside the two bytes of an 'é'.
    const std::string path = "/" + std::string(HtmlPage::MaxTextBytes - 1 - server.url("/").size(), 'a') + "\xC3\xA9" +
                             std::string(100000, 'b');
    // With L bytes in the server's root address, slash included, the path adds MaxTextBytes - 1 -
    // L letters, so the é starts at byte offset MaxTextBytes - 1 and a plain cut at MaxTextBytes
    // would keep half of it.
    server.setPage("/long.html", "<a href='" + path + "'></a>");
    auto view = WebView::create(t.runtime());
    ViewLog log(*view);
    view->setViewPort(Port);
    view->loadURL(server.url("/long.html"));
    ASSERT_TRUE(turnUntil(t, [&] { return !log.lines.empty(); }));

    // The stored address keeps its full length; the limit applies to the label alone.
    ASSERT_EQ(view->links(), std::vector<std::string>{server.url(path)});
    const auto link = std::dynamic_pointer_cast<Sprite>(view->panel()->getChildByName("link0"));
    ASSERT_TRUE(link);
    const auto label = std::dynamic_pointer_cast<TextField>(link->getChildAt(0));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), server.url(path).substr(0, HtmlPage::MaxTextBytes - 1));
}

TEST(WebView, ATappedLinkGoesThroughLocationChangingOnALaterTurn)
{
    for (const bool prevent : {true, false}) {
        SCOPED_TRACE(prevent ? "prevented" : "allowed");
        test::TestRuntime t;
        Pages pages;
        auto view = WebView::create(t.runtime());
        ViewLog log(*view);
        log.prevent = prevent;
        view->setViewPort(Port);
        view->loadURL(pages.server.url("/apps/index.html"));
        ASSERT_TRUE(turnUntil(t, [&] { return !log.lines.empty(); }));
        log.lines.clear();

        tap(t, *view, "link0");
        // The tap itself sends nothing. The event comes with the next turn, outside the pointer
        // dispatch.
        EXPECT_TRUE(log.lines.empty());
        t.turn();
        const std::string link = pages.server.url("/apps/game.html");
        ASSERT_EQ(log.lines, std::vector<std::string>{"changing:" + link});
        if (prevent) {
            // One more turn gives a wrongly started load the chance to show up among the server's
            // requests.
            t.turn();
            EXPECT_EQ(pages.server.requests(), std::vector<std::string>{"/apps/index.html"});
            EXPECT_EQ(view->title(), "More apps");
            continue;
        }
        // The allowed case waits for a second line, since the log already holds the changing event
        // and the page arrives over the network some turns later.
        ASSERT_TRUE(turnUntil(t, [&] { return log.lines.size() == 2; }));
        EXPECT_EQ(log.lines[1], "complete");
        EXPECT_EQ(view->location(), link);
        EXPECT_EQ(view->title(), "Game page");
    }
}

TEST(WebView, FailuresAreReportedAsIoErrors)
{
    test::TestRuntime t;
    Pages pages;
    // One address the server has no page for and two whose schemes are not http. The latter need
    // no network, yet their error must also wait for a later turn, and the error text has to name
    // the address.
    const std::string addresses[] = {pages.server.url("/missing"), "file:///etc/passwd", "about:blank"};
    for (const auto& address : addresses) {
        SCOPED_TRACE(address);
        auto view = WebView::create(t.runtime());
        ViewLog log(*view);
        view->setViewPort(Port);
        view->loadURL(address);
        EXPECT_TRUE(log.lines.empty());
        ASSERT_TRUE(turnUntil(t, [&] { return !log.lines.empty(); }));
        EXPECT_EQ(log.lines, std::vector<std::string>{"ioError"});
        EXPECT_NE(log.error.find(address), std::string::npos) << log.error;
    }
}

TEST(WebView, DisposedAndDroppedInsideItsOwnEvents)
{
    struct Case {
        std::string name;
        std::string path;
        std::string event;
    };
    const Case cases[] = {
        {"complete", "/apps/index.html", "complete"},
        {"error", "/missing", "ioError"},
        {"location changing", "/apps/index.html", "changing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestRuntime t;
        Pages pages;
        auto view = WebView::create(t.runtime());
        std::weak_ptr<WebView> weak = view;
        std::vector<std::string> heard;
        const auto closeIn = [&](const std::string& event) {
            // The event name is captured by value because the parameter of closeIn is gone once it
            // returns. The rest is captured by reference, so the handler can reset the test's own
            // pointer to the view.
            return [&, event](Event&) {
                heard.push_back(event);
                if (event == c.event) {
                    view->dispose();
                    // Drops the test's owning pointer while the view is still dispatching. The
                    // view has to survive until its dispatch unwinds and be freed after that,
                    // which the weak pointer checks.
                    view.reset();
                }
            };
        };
        std::vector<Connection> connections;
        connections.push_back(view->addEventListener(EventType::Complete, closeIn("complete")));
        connections.push_back(view->addEventListener(EventType::IoError, closeIn("ioError")));
        connections.push_back(view->addEventListener(std::string(WebView::LocationChanging), closeIn("changing")));
        view->setViewPort(Port);
        view->loadURL(pages.server.url(c.path));
        ASSERT_TRUE(turnUntil(t, [&] { return !heard.empty(); }));
        // This case first needs a loaded page to tap, so the wait above ended on complete. That is
        // why the check below looks at the last event heard and not at the whole list.
        if (c.event == "changing") {
            tap(t, *view, "link0");
            t.turn();
        }
        EXPECT_EQ(heard.back(), c.event);
        EXPECT_TRUE(weak.expired());
        EXPECT_EQ(t.stage().numChildren(), 0);
        // Further frames run after the view is gone, so any work it left queued would have to cope
        // with that.
        t.tick(2);
    }
}

} // namespace
} // namespace pf
