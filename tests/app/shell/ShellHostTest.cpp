/*
 * Checks how a screen host moves screens between its current and previous slots and when it locks
 * input, with no routing on top. The host passes itself to a probe screen during set-up; from then
 * on the test plays the screen's part and sends the ready, close and end notices by hand, in the
 * order it wants. The probes write to one log owned by the fixture, so set-up, start and
 * destruction across several screens can be compared as a single list.
 */
#include "app/device/MobileDeviceMgr.hpp"
#include "app/screen/MyScreen.hpp"
#include "app/shell/ShellDefaultRender.hpp"
#include "platform/display/Sprite.hpp"
#include "tests/app/shell/ShellTestApp.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A screen whose notices the test sends; it records what its host does with it.
class ProbeScreen : public MyScreen {
public:
    ProbeScreen(std::string name, std::vector<std::string>& log, bool readyInInit = false)
        : m_name(std::move(name))
        , m_log(log)
        , m_readyInInit(readyInInit)
    {
    }
    void start() override { m_log.push_back("start " + m_name); }
    void ready() { host->onScreenReady(*this); }
    void close(MyScreenPtr next = nullptr) { host->onScreenClose(*this, std::move(next)); }
    void end() { host->onScreenEnd(*this); }

    // Null until onInitScreen has run, so the three notices above need a screen that the host has
    // already set up.
    IShell* host = nullptr;

protected:
    void onInitScreen() override
    {
        // Must come before ready() below, which goes through host while the set-up is still
        // running.
        host = shell;
        m_log.push_back("init " + m_name);
        if (m_readyInInit) {
            ready();
        }
    }
    void onDestroyed() override { m_log.push_back("destroy " + m_name); }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
    bool m_readyInInit;
};

// The screen host alone (no routing), started on the fixture's files, with the device manager's blocker.
struct Host {
    Host()
        : services(t, store.path)
    {
        MySystem::setStage(t.runtime().stagePtr());
        device = std::make_unique<MobileDeviceMgr>(t.stage(), 960, 640, 1136, 720);
        host = std::make_shared<ShellDefaultRender>(t.runtime());
        root = std::make_shared<pf::Sprite>();
        host->initShell(root, MyFile("assets.xml"), MyFile("local_en.xml"));
    }
    // Runs while the members still exist; they are destroyed afterwards, in reverse order of
    // declaration.
    ~Host() { shelltest::resetManagers(); }

    std::shared_ptr<ProbeScreen> screen(const std::string& name, bool readyInInit = false)
    {
        // The map keeps its own share of the screen, so a test can still send a late notice after
        // the host has let it go. Reusing a name would replace the earlier entry.
        auto made = std::make_shared<ProbeScreen>(name, log, readyInInit);
        screens[name] = made;
        return made;
    }
    std::string cur() const { return nameOf(host->getCurScreen()); }
    std::string prev() const { return nameOf(host->getPrevScreen()); }
    // Looks the screen up by identity. An empty slot matches no entry and gives "none", as would a
    // screen not made through screen().
    std::string nameOf(const MyScreenPtr& s) const
    {
        for (const auto& [name, screen] : screens) {
            if (screen == s) {
                return name;
            }
        }
        return "none";
    }

    apptest::Traces traces;
    apptest::TempFolder store;
    pf::test::TestRuntime t;
    shelltest::Services services;
    // Declared before screens and host, so it outlives both and can still take what a screen logs
    // while being destroyed.
    std::vector<std::string> log;
    std::map<std::string, std::shared_ptr<ProbeScreen>> screens;
    std::unique_ptr<MobileDeviceMgr> device;
    std::shared_ptr<ShellDefaultRender> host;
    pf::SpritePtr root;
};

// The state expected after one notice. "none" stands for an empty slot, and locked is read from
// the device manager rather than the host.
struct Slots {
    std::string prev;
    std::string cur;
    bool ready;
    bool locked;
};

void expectSlots(const Host& h, const Slots& expected)
{
    EXPECT_EQ(h.prev(), expected.prev);
    EXPECT_EQ(h.cur(), expected.cur);
    EXPECT_EQ(h.host->getIsCurScreenReady(), expected.ready);
    EXPECT_EQ(h.device->isLocked(), expected.locked);
}

TEST(ScreenHost, SlotsAndLockAfterEveryNoticeInEveryOrder)
{
    // A is current and ready; it closes towards B (or none); then B's ready and A's end come in the given order.
    const struct {
        const char* name;
        bool toNone;
        bool bReadyInInit;
        std::vector<std::string> events;
        // Runs parallel to events: after[1] is checked once events[1] has been sent.
        std::vector<Slots> after;
    } cases[] = {
        {"ready then end",
         false,
         false,
         {"close", "readyB", "endA"},
         {{"A", "B", false, true}, {"A", "B", true, true}, {"none", "B", true, false}}},
        {"end then ready",
         false,
         false,
         {"close", "endA", "readyB"},
         {{"A", "B", false, true}, {"none", "B", false, true}, {"none", "B", true, false}}},
        {"ready inside init", false, true, {"close", "endA"}, {{"A", "B", true, true}, {"none", "B", true, false}}},
        {"towards none", true, false, {"close", "endA"}, {{"A", "none", false, true}, {"none", "none", false, false}}},
    };
    // In the first case B's ready sets the ready flag, yet input stays locked because A is still
    // closing. In the second A's end empties the previous slot, yet the lock stays because B is
    // not ready. It lifts with whichever notice comes last.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Host h;
        auto a = h.screen("A");
        h.host->setCurrentScreen(a);
        a->ready();
        expectSlots(h, {"none", "A", true, false});
        // With a null b, A closes towards nothing; that case lists no readyB, which would
        // dereference the null pointer.
        auto b = c.toNone ? nullptr : h.screen("B", c.bReadyInInit);
        for (std::size_t i = 0; i < c.events.size(); ++i) {
            SCOPED_TRACE(c.events[i]);
            if (c.events[i] == "close") {
                a->close(b);
            } else if (c.events[i] == "readyB") {
                b->ready();
            } else {
                a->end();
            }
            expectSlots(h, c.after[i]);
        }
    }
}

TEST(ScreenHost, NewScreenLiesBeneathTheClosingOneAndEachIsDestroyedOnce)
{
    Host h;
    auto a = h.screen("A", true);
    h.host->setCurrentScreen(a);
    const auto layers = h.host->getScreenContainer(*a);
    const pf::DisplayObject* layerA = a->getContainer().get();
    auto b = h.screen("B", true);
    a->close(b);
    ASSERT_EQ(layers->numChildren(), 2);
    EXPECT_EQ(layers->getChildAt(0).get(), b->getContainer().get());
    EXPECT_EQ(layers->getChildAt(1).get(), layerA);

    // B closes towards C before A's fade is over: both are closing. A's late end must not free the slot of B.
    auto c = h.screen("C", true);
    b->close(c);
    a->end();
    EXPECT_EQ(h.prev(), "B");
    EXPECT_TRUE(h.device->isLocked());
    // A's second end, like B's second one below, must change nothing: the log still holds one
    // destroy for each.
    a->end();
    b->end();
    b->end();
    EXPECT_EQ(h.prev(), "none");
    EXPECT_FALSE(h.device->isLocked());
    // The layer left is that of C, which is still current, hence no "destroy C" in the log.
    EXPECT_EQ(layers->numChildren(), 1);
    EXPECT_EQ(h.log, (std::vector<std::string>{"init A", "start A", "init B", "start B", "init C", "start C",
                                               "destroy A", "destroy B"}));
}

} // namespace
