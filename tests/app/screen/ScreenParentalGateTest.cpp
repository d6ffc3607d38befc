/*
 * Checks the gate that has to be held for 2000 ms before it hands on a screen or opens an address.
 * The gate judges the pointer once per frame, so tests press, tick and measure from the clock of
 * the frame that saw the press. The host's log tells when the gate is ready, closes and ends,
 * while its next screen and the running browser commands tell whether the gate was passed. The
 * same path is also run through the main menu of an iPad, where the menu and not the host receives
 * the gate's result.
 */
#include "app/screen/ScreenParentalGate.hpp"

#include "app/screen/ScreenCredits.hpp"
#include "app/screen/ScreenMainMenu.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "tests/app/screen/ScreenTestWorld.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using screentest::childAt;
using Log = std::vector<std::string>;

class ParentalGate : public screentest::ScreenWorld {
protected:
    explicit ParentalGate(const std::string& os = "Linux 6.1")
        : ScreenWorld(os)
    {
    }

    // Returns while the gate is still fading in. Both arguments may be left out: a gate can have a
    // next screen, an address, both or neither.
    std::shared_ptr<ScreenParentalGate> open(MyScreenPtr next = nullptr, std::optional<std::string> url = {})
    {
        auto gate = std::make_shared<ScreenParentalGate>(std::move(next), std::move(url));
        host->log.clear();
        host->next = nullptr;
        host->show(t.stage(), gate);
        return gate;
    }
    // Opened and faded in: ready, in its run mode.
    std::shared_ptr<ScreenParentalGate> openReady(MyScreenPtr next = nullptr, std::optional<std::string> url = {})
    {
        auto gate = open(std::move(next), std::move(url));
        // Longer than the fade in. Ready is then checked and cleared, so a test's log begins with
        // close.
        t.advance(250);
        EXPECT_EQ(host->log, Log{"ready"});
        host->log.clear();
        return gate;
    }
    static pf::DisplayObjectContainerPtr contentOf(const ScreenParentalGate& gate)
    {
        return std::dynamic_pointer_cast<pf::DisplayObjectContainer>(gate.getMenuAsset()->content());
    }
    static pf::DisplayObjectPtr token(const ScreenParentalGate& gate) { return childAt(contentOf(gate), "mcToken"); }
    static pf::Point zoneCentre(const ScreenParentalGate& gate)
    {
        // The zone's own origin serves as its centre, converted to stage coordinates for the
        // pointer.
        return childAt(contentOf(gate), "mcHitZone")->localToGlobal({0, 0});
    }
    // On the gate's panel, outside the zone.
    static pf::Point onPanel(const ScreenParentalGate& gate) { return contentOf(gate)->localToGlobal({250, 450}); }
    // On the dimmed background around the panel.
    static pf::Point onBackground(const ScreenParentalGate& gate) { return contentOf(gate)->localToGlobal({60, 60}); }
    // Runs frames over ms; returns the most browser commands seen running after a frame.
    std::size_t framesOfBrowserOver(std::int64_t ms)
    {
        const std::int64_t start = t.runtime().timerMs();
        // The highest count is kept because a command may end before the time is up, and the count
        // after the last frame would miss it.
        std::size_t opened = 0;
        while (t.runtime().timerMs() - start < ms) {
            t.tick();
            opened = std::max(opened, browser->running());
        }
        return opened;
    }
    // Holds inside the zone from the next frame on; returns the clock of the frame that began the hold.
    std::int64_t beginHold(const ScreenParentalGate& gate)
    {
        // The press alone starts nothing; the tick gives the gate a frame in which to see it. The
        // time returned is therefore the zero point of the 2000 ms.
        t.stage().pointer().press(zoneCentre(gate));
        t.tick();
        return t.runtime().timerMs();
    }
};

// The main menu of an iPad, which opens the gate in front of its credits and contact buttons.
class ParentalGateOnIOS : public ParentalGate {
protected:
    ParentalGateOnIOS()
        : ParentalGate("iPhone OS 6.1 iPad3,1")
    {
    }
    // Searches depth first and returns the first object with the name, which may be the starting
    // one. A null start or a name not found gives null.
    static pf::DisplayObjectPtr find(const pf::DisplayObjectPtr& at, const std::string& name)
    {
        if (!at || at->name() == name) {
            return at;
        }
        if (auto box = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(at)) {
            for (const auto& child : box->children()) {
                if (auto found = find(child, name)) {
                    return found;
                }
            }
        }
        return nullptr;
    }
    // Presses a text button of the menu and lets the gate it opens fade in; returns the gate's zone.
    pf::DisplayObjectPtr openGateBy(ScreenMainMenu& menu, const std::string& button)
    {
        auto box = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(menu.getMenuAsset()->content());
        press(childAt(box, "mcButtons/" + button));
        // Released at once: a press still held when the fade in ends would start the hold by
        // itself.
        t.stage().pointer().release(t.stage().pointer().position());
        auto layers = menu.getContainer();
        // The menu does not give out its gate, so the zone is looked up by name in the topmost
        // layer, where the gate has just been added.
        auto zone = find(layers->getChildAt(layers->numChildren() - 1), "mcHitZone");
        // The device stays locked while the gate fades in and must be free again afterwards, or
        // the hold could not begin.
        EXPECT_TRUE(device->isLocked());
        t.advance(250);
        EXPECT_FALSE(device->isLocked());
        return zone;
    }
    // Holds the zone for 2100 ms; returns the most browser commands seen running after a frame.
    std::size_t hold(const pf::DisplayObjectPtr& zone)
    {
        const pf::Point centre = zone->localToGlobal({0, 0});
        t.stage().pointer().press(centre);
        // The 100 ms beyond the required 2000 leave room for the frame that begins the hold and
        // the one that completes it.
        const std::size_t opened = framesOfBrowserOver(2100);
        t.stage().pointer().release(centre);
        return opened;
    }
};

} // namespace

TEST_F(ParentalGateOnIOS, PassedForTheContactPageItOpensTheAddressAndTheMenuStays)
{
    auto menu = std::make_shared<ScreenMainMenu>();
    host->show(t.stage(), menu);
    host->log.clear();
    auto zone = openGateBy(*menu, "btContact");
    ASSERT_TRUE(zone);
    EXPECT_EQ(hold(zone), 1u);
    t.advance(250);
    // The gate reports to the menu, so the host hears nothing when it closes.
    EXPECT_TRUE(host->log.empty());
    EXPECT_FALSE(menu->isDestroyed());
    // An object without a stage is no longer displayed, which shows that the gate is gone from the
    // menu.
    EXPECT_FALSE(zone->stage());
    EXPECT_FALSE(device->isLocked());
    menu->destroy();
}

TEST_F(ParentalGateOnIOS, PassedForTheCreditsTheMenuLeavesForThem)
{
    auto menu = std::make_shared<ScreenMainMenu>();
    host->show(t.stage(), menu);
    host->log.clear();
    auto zone = openGateBy(*menu, "btCredits");
    ASSERT_TRUE(zone);
    EXPECT_EQ(hold(zone), 0u);
    // Already logged during the hold: passing the gate makes the menu itself close, and end
    // follows once it has faded out.
    EXPECT_EQ(host->log, Log{"close"});
    EXPECT_TRUE(std::dynamic_pointer_cast<ScreenCredits>(host->next));
    t.advance(250);
    EXPECT_EQ(host->log, (Log{"close", "end"}));
    EXPECT_TRUE(menu->isDestroyed());
    EXPECT_FALSE(zone->stage());
}

TEST_F(ParentalGate, FadesInThenPassesAfter2000MsHeldInsideTheZone)
{
    auto next = std::make_shared<ScreenMainMenu>();
    auto gate = open(next);
    auto asset = gate->getMenuAsset();
    EXPECT_EQ(asset->alpha(), 0.0);
    EXPECT_FALSE(token(*gate)->visible());
    t.advance(100);
    EXPECT_TRUE(host->log.empty());
    t.advance(150);
    EXPECT_EQ(host->log, Log{"ready"});
    EXPECT_EQ(asset->alpha(), 1.0);
    host->log.clear();

    const std::int64_t start = beginHold(*gate);
    EXPECT_TRUE(token(*gate)->visible());
    // The first frame of the hold shows the token but keeps it transparent; the next one makes it
    // opaque.
    EXPECT_EQ(token(*gate)->alpha(), 0.0);
    t.tick();
    EXPECT_EQ(token(*gate)->alpha(), 1.0);
    // Keeps the clock of the latest frame on which the gate was not yet passed. Together with the
    // clock after the loop it brackets the 2000 ms.
    std::int64_t last = start;
    while (host->log.empty()) {
        const std::int64_t held = t.runtime().timerMs() - start;
        ASSERT_LT(held, 2000);
        // The token grows in step with the hold: after 500 ms its scale is 0.25, after 1500 ms
        // 0.75.
        EXPECT_NEAR(token(*gate)->scaleX(), held / 2000.0, 1e-9);
        EXPECT_EQ(token(*gate)->scaleY(), token(*gate)->scaleX());
        last = t.runtime().timerMs();
        t.tick();
    }
    // Passed on the first frame 2000 ms or more after the hold began, handing on its next screen.
    EXPECT_LT(last - start, 2000);
    EXPECT_GE(t.runtime().timerMs() - start, 2000);
    EXPECT_EQ(host->log, Log{"close"});
    EXPECT_EQ(host->next, next);
    EXPECT_TRUE(token(*gate)->visible());
    // Exactly full size, even though the last frame may come later than 2000 ms: 2010 ms must not
    // give 1.005.
    EXPECT_EQ(token(*gate)->scaleX(), 1.0);
    EXPECT_EQ(browser->running(), 0u);
    t.stage().pointer().release(zoneCentre(*gate));
    t.advance(250);
    EXPECT_EQ(host->log, (Log{"close", "end"}));
    EXPECT_TRUE(gate->isDestroyed());
    // The picture goes back to its pool as the art gave it.
    EXPECT_EQ(asset->alpha(), 1.0);
    EXPECT_FALSE(asset->parent());
    auto box = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(asset->content());
    EXPECT_TRUE(childAt(box, "mcToken")->visible());
    // The hold changed the scale, so the token's first value has to be put back before the picture
    // is used again.
    EXPECT_DOUBLE_EQ(childAt(box, "mcToken")->scaleX(), 0.4);
}

TEST_F(ParentalGate, PassingOpensOnlyAWebAddress)
{
    // Each address with the number of browser commands it may start. In the last two cases the
    // gate still closes as passed; only the opening is left out.
    const std::vector<std::pair<std::string, std::size_t>> cases{
        {"https://www.example.org/pelmo/en/contact", 1u},
        {"file:///etc/passwd", 0u},
        {"javascript:alert(1)", 0u},
    };
    for (const auto& [url, opened] : cases) {
        SCOPED_TRACE(url);
        // Commands of earlier cases are reaped first.
        ASSERT_TRUE(apptest::turnUntil(t.runtime(), [this] { return browser->running() == 0; }));
        auto gate = openReady(nullptr, url);
        const std::int64_t start = beginHold(*gate);
        // The time limit ends the loop even if the gate never closes, and the check of the log
        // then reports it.
        while (host->log.empty() && t.runtime().timerMs() - start < 2100) {
            t.tick();
        }
        EXPECT_EQ(host->log, Log{"close"});
        EXPECT_FALSE(host->next);
        EXPECT_EQ(browser->running(), opened);
        t.stage().pointer().release(zoneCentre(*gate));
        t.advance(250);
        EXPECT_TRUE(gate->isDestroyed());
    }
}

TEST_F(ParentalGate, EveryOtherWayOutClosesWithoutHandingOn)
{
    struct Way {
        const char* label;
        std::function<void(ScreenParentalGate&)> act;
    };
    const std::vector<Way> ways{
        {"released after 1999 ms or less",
         [this](ScreenParentalGate& g) {
             const std::int64_t start = beginHold(g);
             // Stopping at 1960 ms leaves 40 ms for the frame that ends this loop and the one that
             // sees the release.
             while (t.runtime().timerMs() - start < 1960) {
                 t.tick();
             }
             t.stage().pointer().release(zoneCentre(g));
             t.tick();
         }},
        {"a short tap that a frame sees",
         [this](ScreenParentalGate& g) {
             beginHold(g);
             t.stage().pointer().release(zoneCentre(g));
             t.tick();
         }},
        {"slid out of the zone",
         [this](ScreenParentalGate& g) {
             beginHold(g);
             t.advance(500);
             // The button stays down here; leaving the zone is enough to end the hold.
             t.stage().pointer().move(onPanel(g));
             t.tick();
         }},
        {"close button", [this](ScreenParentalGate& g) { tap(childAt(contentOf(g), "btClose")); }},
        {"background", [this](ScreenParentalGate& g) { tapAt(onBackground(g)); }},
        {"back key", [this](ScreenParentalGate& g) { key(g, pf::Keys::Back); }},
        {"menu key", [this](ScreenParentalGate& g) { key(g, pf::Keys::Menu); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.label);
        // The gate gets both a next screen and an address, so handing on either of them would
        // show.
        auto gate = openReady(std::make_shared<ScreenMainMenu>(), "https://www.example.org/x");
        way.act(*gate);
        EXPECT_EQ(host->log, Log{"close"});
        EXPECT_FALSE(host->next);
        EXPECT_FALSE(token(*gate)->visible());
        // Nothing more happens while it fades out, not even a new hold.
        const pf::Point zone = zoneCentre(*gate);
        // One of the ways leaves the button down, so it is released first to make the following
        // press a new one.
        t.stage().pointer().release(zone);
        t.stage().pointer().press(zone);
        EXPECT_EQ(framesOfBrowserOver(250), 0u);
        t.stage().pointer().release(zone);
        EXPECT_EQ(host->log, (Log{"close", "end"}));
        EXPECT_TRUE(gate->isDestroyed());
        EXPECT_FALSE(device->isLocked());
    }
}

TEST_F(ParentalGate, HoldsStartOnlyWhereAFrameSeesThePressInsideTheZone)
{
    auto gate = openReady();
    // A press and release between two frames change nothing.
    tapAt(zoneCentre(*gate));
    // When these frames run, the pointer is already up again, so the gate finds no press to act
    // on.
    t.tick(2);
    EXPECT_FALSE(token(*gate)->visible());
    // A press outside does nothing while it lasts; sliding in starts the hold.
    t.stage().pointer().press(onPanel(*gate));
    // Longer than a full hold, to show that time spent outside the zone does not count.
    t.advance(3000);
    EXPECT_FALSE(token(*gate)->visible());
    EXPECT_TRUE(host->log.empty());
    t.stage().pointer().move(zoneCentre(*gate));
    t.tick();
    // The 2000 ms run from the frame that saw the pointer slide in, not from the press 3000 ms
    // earlier.
    const std::int64_t start = t.runtime().timerMs();
    EXPECT_TRUE(token(*gate)->visible());
    while (host->log.empty()) {
        ASSERT_LT(t.runtime().timerMs() - start, 2100);
        t.tick();
    }
    EXPECT_EQ(host->log, Log{"close"});
    t.stage().pointer().release(zoneCentre(*gate));
    t.advance(250);
    EXPECT_TRUE(gate->isDestroyed());
}

TEST_F(ParentalGate, APressHeldFromTheFadeInStartsTheHoldOnTheFirstRunFrame)
{
    auto gate = open(std::make_shared<ScreenMainMenu>());
    t.stage().pointer().press(zoneCentre(*gate));
    std::int64_t readyAt = -1;
    // Runs frame by frame until ready is logged and checks that the token stays hidden up to then,
    // although the button is down in the zone the whole time.
    while (readyAt < 0) {
        t.tick();
        EXPECT_FALSE(token(*gate)->visible() && readyAt < 0 && host->log.empty());
        if (!host->log.empty()) {
            readyAt = t.runtime().timerMs();
        }
    }
    // The frame after ready is the first on which the gate looks at the pointer, and it finds the
    // press still held.
    t.tick();
    EXPECT_TRUE(token(*gate)->visible());
    t.advance(2100);
    EXPECT_EQ(host->log, (Log{"ready", "close"}));
    EXPECT_TRUE(host->next);
    t.stage().pointer().release(zoneCentre(*gate));
    gate->destroy();
}

TEST_F(ParentalGate, PauseForgetsThePressAndStopsTheHold)
{
    auto gate = openReady(std::make_shared<ScreenMainMenu>());
    beginHold(*gate);
    gate->switchPause(true);
    // Longer than the hold needs. The gate must not pass, and the token stays as the pause found
    // it.
    t.advance(3000);
    EXPECT_TRUE(host->log.empty());
    EXPECT_TRUE(token(*gate)->visible());
    // The press was forgotten: the hold ends without handing on.
    gate->switchPause(false);
    // One frame is enough: the button is still physically down, but the gate no longer knows of it
    // and treats the hold as let go.
    t.tick();
    EXPECT_EQ(host->log, Log{"close"});
    EXPECT_FALSE(host->next);
    t.stage().pointer().release(zoneCentre(*gate));
    t.advance(250);
    EXPECT_TRUE(gate->isDestroyed());
}

TEST_F(ParentalGate, NothingComesFromADestroyedGate)
{
    // Each entry takes a gate that has just been opened to the moment at which it is destroyed.
    const std::vector<std::pair<const char*, std::function<void(ScreenParentalGate&)>>> moments{
        {"fading in", [](ScreenParentalGate&) {}},
        {"holding",
         [this](ScreenParentalGate& g) {
             t.advance(250);
             beginHold(g);
         }},
        {"fading out",
         [this](ScreenParentalGate& g) {
             t.advance(250);
             key(g, pf::Keys::Back);
         }},
    };
    for (const auto& [label, reach] : moments) {
        SCOPED_TRACE(label);
        auto gate = open(std::make_shared<ScreenMainMenu>(), "https://www.example.org/x");
        reach(*gate);
        // The log up to that moment: empty while fading in, ready while holding, ready and close
        // while fading out. In the last case end must never follow.
        const Log before = host->log;
        auto asset = gate->getMenuAsset();
        // Worked out while the gate still has its picture, as the position is read from it.
        const pf::Point zone = zoneCentre(*gate);
        gate->destroy();
        // A second call must be harmless and change neither the log nor the picture.
        gate->destroy();
        t.stage().pointer().press(zone);
        // Holding where the zone was, for longer than a pass takes, must neither open the address
        // nor, as checked below, add to the log.
        EXPECT_EQ(framesOfBrowserOver(3000), 0u);
        t.stage().pointer().release({0, 0});
        tapAt({60, 60});
        EXPECT_EQ(host->log, before);
        EXPECT_EQ(asset->alpha(), 1.0);
        EXPECT_FALSE(asset->parent());
    }
}
