/*
 * Runs the credits screen and its text overlay on the simulated stage and checks how they open,
 * close and hand over to the main menu. The fixture opens the credits with an emptied log, opens
 * the privacy overlay by a real tap and holds the shared check for leaving. Two orders of events
 * matter throughout: closing the overlay alone reports nothing to the host, while leaving the
 * credits logs close at once and end after the fade. A second fixture repeats the setup with an
 * iOS system string, which brings out the control button.
 */
#include "app/screen/ScreenCredits.hpp"

#include "app/screen/ScreenCreditsScrollContent.hpp"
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

class Credits : public screentest::ScreenWorld {
protected:
    // The system string is handed to the world at construction, since the screen decides by
    // platform whether the control button shows.
    explicit Credits(const std::string& os = "Linux 6.1")
        : ScreenWorld(os)
    {
    }

    std::shared_ptr<ScreenCredits> open()
    {
        auto credits = std::make_shared<ScreenCredits>();
        host->log.clear();
        // Cleared along with the log, so a main menu left by an earlier round cannot satisfy the
        // check of the next one.
        host->next = nullptr;
        host->show(t.stage(), credits);
        return credits;
    }
    static pf::DisplayObjectContainerPtr contentOf(const MyScreen& screen)
    {
        return std::dynamic_pointer_cast<pf::DisplayObjectContainer>(screen.getMenuAsset()->content());
    }
    // Taps the privacy button and lets the overlay fade in.
    std::shared_ptr<ScreenCreditsScrollContent> openPrivacy(ScreenCredits& credits)
    {
        tap(childAt(contentOf(credits), "btConfidentialite"));
        auto overlay = std::dynamic_pointer_cast<ScreenCreditsScrollContent>(credits.getSubScreen());
        EXPECT_TRUE(overlay);
        // Input is locked while the overlay fades in and must be free again once the 250 ms are
        // over.
        EXPECT_TRUE(device->isLocked());
        t.advance(250);
        EXPECT_FALSE(device->isLocked());
        return overlay;
    }
    // Call this right after the action that leaves, before any time passes: it expects close to be
    // logged already and the fade still to come.
    void expectLeftForTheMainMenu(ScreenCredits& credits)
    {
        EXPECT_EQ(host->log, (Log{"ready", "close"}));
        EXPECT_TRUE(std::dynamic_pointer_cast<ScreenMainMenu>(host->next));
        EXPECT_TRUE(device->isLocked());
        // Taken now because the credits are destroyed at the end of the fade.
        auto layer = credits.getContainer();
        // After 100 ms the layer is partly transparent; at 250 ms in total the fade is over and
        // the host has destroyed the screen.
        t.advance(100);
        EXPECT_GT(layer->alpha(), 0.0);
        EXPECT_LT(layer->alpha(), 1.0);
        t.advance(150);
        EXPECT_EQ(host->log, (Log{"ready", "close", "end"}));
        EXPECT_TRUE(credits.isDestroyed());
        EXPECT_FALSE(device->isLocked());
    }
};

class CreditsOnIOS : public Credits {
protected:
    CreditsOnIOS()
        : Credits("iPhone OS 6.1 iPad3,1")
    {
    }
};

} // namespace

TEST_F(Credits, ReadyAtOnceAndBackAndBackgroundLeaveForTheMainMenu)
{
    const std::vector<std::pair<const char*, std::function<void(ScreenCredits&)>>> ways{
        {"back button", [this](ScreenCredits& c) { tap(childAt(contentOf(c), "btBack")); }},
        {"background",
         [this](ScreenCredits& c) {
             // The point is given in the picture's own coordinates and converted, so it hits the
             // background wherever the picture lies on the stage.
             tapAt(contentOf(c)->localToGlobal({40, 300}));
         }},
        // Hidden off iOS: a tap where it lies reaches the background.
        {"hidden control button", [this](ScreenCredits& c) { tap(childAt(contentOf(c), "btControl")); }},
        {"back key", [this](ScreenCredits& c) { key(c, pf::Keys::Back); }},
        {"menu key", [this](ScreenCredits& c) { key(c, pf::Keys::Menu); }},
    };
    for (const auto& [label, act] : ways) {
        SCOPED_TRACE(label);
        auto credits = open();
        EXPECT_EQ(host->log, Log{"ready"});
        auto box = contentOf(*credits);
        auto asset = credits->getMenuAsset();
        auto back = childAt(box, "btBack");
        // The back button is moved to the corner of the visible area, which need not be the corner
        // of the picture.
        EXPECT_EQ(back->x(), device->mobileFullscreenRect().left());
        EXPECT_EQ(back->y(), device->mobileFullscreenRect().top());
        EXPECT_FALSE(childAt(box, "btControl")->visible());
        act(*credits);
        // None of these ways may open an overlay, above all not the tap where the hidden control
        // button lies.
        EXPECT_FALSE(credits->getSubScreen());
        // A second way out while leaving does nothing more.
        key(*credits, pf::Keys::Back);
        expectLeftForTheMainMenu(*credits);
        // The picture goes back to its pool as the art gave it.
        EXPECT_FALSE(asset->parent());
        // The screen hid this button off iOS; a later user of the same picture must find it
        // visible.
        EXPECT_TRUE(childAt(box, "btControl")->visible());
    }
}

TEST_F(CreditsOnIOS, ControlButtonShowsAndOpensTheControlText)
{
    auto credits = open();
    auto box = contentOf(*credits);
    EXPECT_TRUE(childAt(box, "btControl")->visible());
    tap(childAt(box, "btControl"));
    auto overlay = std::dynamic_pointer_cast<ScreenCreditsScrollContent>(credits->getSubScreen());
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->getLocalId(), "control_content");
    auto txt = std::dynamic_pointer_cast<pf::TextField>(childAt(contentOf(*overlay), "txt"));
    ASSERT_TRUE(txt);
    EXPECT_NE(txt->text().find("For parents"), std::string::npos);
    // Destroyed with the overlay still open, before its fade-in has run.
    credits->destroy();
}

TEST_F(Credits, PrivacyOverlayClosesAloneByItsCloseButtonBackgroundAndBackKey)
{
    using Act = std::function<void(ScreenCredits&, ScreenCreditsScrollContent&)>;
    const std::vector<std::pair<const char*, Act>> ways{
        {"close button",
         [this](ScreenCredits&, ScreenCreditsScrollContent& o) { tap(childAt(contentOf(o), "btClose")); }},
        {"background",
         [this](ScreenCredits&, ScreenCreditsScrollContent& o) {
             tapAt(contentOf(o)->localToGlobal({40, 300}));
         }},
        {"back key", [this](ScreenCredits& c, ScreenCreditsScrollContent&) { key(c, pf::Keys::Back); }},
    };
    for (const auto& [label, act] : ways) {
        SCOPED_TRACE(label);
        auto credits = open();
        auto overlay = openPrivacy(*credits);
        ASSERT_TRUE(overlay);
        EXPECT_EQ(overlay->getLocalId(), "confidentialite_content");
        auto txt = std::dynamic_pointer_cast<pf::TextField>(childAt(contentOf(*overlay), "txt"));
        ASSERT_TRUE(txt);
        EXPECT_NE(txt->text().find("Privacy"), std::string::npos);
        // Held before closing, because the checks on its alpha and parent come after the overlay
        // is destroyed.
        auto asset = overlay->getMenuAsset();
        act(*credits, *overlay);
        EXPECT_TRUE(device->isLocked());
        t.advance(250);
        EXPECT_TRUE(overlay->isDestroyed());
        EXPECT_FALSE(credits->getSubScreen());
        EXPECT_FALSE(device->isLocked());
        // The fade took alpha down to nothing; left like that, the picture would be invisible at
        // its next use.
        EXPECT_EQ(asset->alpha(), 1.0);
        EXPECT_FALSE(asset->parent());
        // The overlay's closing stays between it and the credits, so the host has heard nothing
        // since ready.
        EXPECT_EQ(host->log, Log{"ready"});
        // The credits still work: a second back key leaves them.
        key(*credits, pf::Keys::Back);
        expectLeftForTheMainMenu(*credits);
    }
}

TEST_F(Credits, OverlayBackButtonAndMenuKeyLeaveTheCreditsWithTheOverlay)
{
    const std::vector<std::pair<const char*, std::function<void(ScreenCredits&, ScreenCreditsScrollContent&)>>> ways{
        {"overlay back button",
         [this](ScreenCredits&, ScreenCreditsScrollContent& o) { tap(childAt(contentOf(o), "btBack")); }},
        {"menu key", [this](ScreenCredits& c, ScreenCreditsScrollContent&) { key(c, pf::Keys::Menu); }},
    };
    for (const auto& [label, act] : ways) {
        SCOPED_TRACE(label);
        auto credits = open();
        auto overlay = openPrivacy(*credits);
        ASSERT_TRUE(overlay);
        act(*credits, *overlay);
        // The overlay fades with the credits' layer and goes with them.
        EXPECT_EQ(overlay->getMenuAsset()->alpha(), 1.0);
        // Leaving does not close the overlay first: it stays fully opaque inside the fading layer
        // and is destroyed together with the credits.
        EXPECT_FALSE(overlay->isDestroyed());
        expectLeftForTheMainMenu(*credits);
        EXPECT_TRUE(overlay->isDestroyed());
    }
}

TEST_F(Credits, OneOverlayAtATimeAndNothingComesAfterDestroy)
{
    auto credits = open();
    auto box = contentOf(*credits);
    auto overlay = openPrivacy(*credits);
    ASSERT_TRUE(overlay);
    // The overlay covers the credits' buttons.
    tap(childAt(box, "btConfidentialite"));
    // The same pointer as before shows that the tap opened no second overlay in place of the
    // first.
    EXPECT_EQ(credits->getSubScreen(), overlay);
    // Destroyed while the overlay fades out: neither reports.
    key(*overlay, pf::Keys::Back);
    credits->destroy();
    EXPECT_TRUE(overlay->isDestroyed());
    // Twice the length of a fade, so a callback that survived destroy() would have shown up in the
    // log.
    t.advance(500);
    EXPECT_EQ(host->log, Log{"ready"});
    // Destroyed while leaving: no end comes.
    auto again = open();
    key(*again, pf::Keys::Menu);
    again->destroy();
    t.advance(500);
    // The close was logged when the key came; destroying the screen before the fade ended must
    // suppress the end.
    EXPECT_EQ(host->log, (Log{"ready", "close"}));
}
