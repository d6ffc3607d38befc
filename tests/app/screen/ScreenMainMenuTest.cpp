/*
 * Drives the main menu by taps, presses and keys on a simulated stage and checks where each one
 * leads. Screen changes are read from the host's log and its next screen, opened addresses from
 * the number of running browser commands, and page statistics from the requests that reach the
 * test's server. Tests that leave the menu let the clock run until end is logged or the menu is
 * destroyed; tests in which it stays open destroy it themselves. Pictures are fetched from the
 * same server, so tests that need the thumbnail must set its page before opening the menu.
 */
#include "app/screen/ScreenMainMenu.hpp"

#include "app/local/LocalMgr.hpp"
#include "app/screen/ScreenCredits.hpp"
#include "app/screen/ScreenMoreApps.hpp"
#include "app/shell/xiti/XitiMgr.hpp"
#include "app/ui/MyBtVignette.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "platform/movie/MovieClip.hpp"
#include "platform/text/TextField.hpp"
#include "tests/app/screen/ScreenTestWorld.hpp"
#include "toolkit/soundManager.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using screentest::childAt;
using Log = std::vector<std::string>;

// The system name and language are passed down to the world because they have to be settled before
// a menu is built.
class MainMenu : public screentest::ScreenWorld {
protected:
    explicit MainMenu(const std::string& os = "Linux 6.1", const std::string& language = "en")
        : ScreenWorld(os, language)
    {
    }

    std::shared_ptr<ScreenMainMenu> open()
    {
        auto menu = std::make_shared<ScreenMainMenu>();
        // Cleared just before showing, so the log holds only what this menu reports, starting with
        // its ready.
        host->log.clear();
        host->show(t.stage(), menu);
        return menu;
    }
    // Gives null when the menu has no picture or when the picture's content is not a container.
    static pf::DisplayObjectContainerPtr contentOf(const ScreenMainMenu& menu)
    {
        return menu.getMenuAsset()
                   ? std::dynamic_pointer_cast<pf::DisplayObjectContainer>(menu.getMenuAsset()->content())
                   : nullptr;
    }
    static std::shared_ptr<MyBtVignette> thumbnailOf(const ScreenMainMenu& menu)
    {
        auto box = contentOf(menu);
        // Searches from the topmost child down. Without a box the index starts at -1 and the loop
        // is skipped, giving null.
        for (int i = box ? box->numChildren() - 1 : -1; i >= 0; --i) {
            if (auto thumb = std::dynamic_pointer_cast<MyBtVignette>(box->getChildAt(i))) {
                return thumb;
            }
        }
        return nullptr;
    }
    bool thumbnailArrives(const ScreenMainMenu& menu)
    {
        // The menu must already hold its thumbnail object, which exists before its image has
        // arrived. The search is repeated on each turn, and the result is false if the image does
        // not show up in time.
        return apptest::turnUntil(t.runtime(), [&] { return thumbnailOf(menu)->isShown(); });
    }
};

} // namespace

TEST_F(MainMenu, ReadyAtOnceWithTheMenuMusicAndTheLabelsWidenTheirHitZones)
{
    auto menu = open();
    EXPECT_EQ(host->log, Log{"ready"});
    EXPECT_EQ(soundManager::getInstance().musicId().value_or(""), "Musique2.mp3");
    auto box = contentOf(*menu);
    ASSERT_TRUE(box);
    for (const char* name : {"mcButtons/btCredits", "mcButtons/btContact"}) {
        SCOPED_TRACE(name);
        auto bt = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(childAt(box, name));
        ASSERT_TRUE(bt);
        auto hit = bt->getChildByName("mcHit");
        auto txt = std::dynamic_pointer_cast<pf::TextField>(childAt(bt, "mcUp/txt"));
        ASSERT_TRUE(hit && txt);
        // The zone reaches from its own left edge to the end of the text: with the zone at x = -30
        // and a text 80 wide, its width must be 110.
        EXPECT_NEAR(hit->width(), std::abs(hit->x()) + txt->textWidth(), 0.01);
    }
    auto play = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(childAt(box, "btPlay"));
    std::vector<std::shared_ptr<pf::MovieClip>> clips;
    // A std::function, because the lambda has to call itself. The two casts are tested separately,
    // so a clip that also holds children is both collected and searched. Clips of one frame are
    // left out, as they have nothing to play.
    std::function<void(const pf::DisplayObjectContainer&)> collect = [&](const pf::DisplayObjectContainer& at) {
        for (const auto& child : at.children()) {
            if (auto clip = std::dynamic_pointer_cast<pf::MovieClip>(child); clip && clip->totalFrames() > 1) {
                clips.push_back(clip);
            }
            if (auto inner = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(child)) {
                collect(*inner);
            }
        }
    };
    collect(*play);
    ASSERT_FALSE(clips.empty());
    // Pauses, resumes and pauses again, so both changes are seen and the menu is finally destroyed
    // while paused.
    for (bool paused : {true, false, true}) {
        menu->switchPause(paused);
        for (const auto& clip : clips) {
            EXPECT_EQ(clip->isPlaying(), !paused) << clip->name();
        }
    }
    menu->destroy();
}

TEST_F(MainMenu, PlayBackgroundAndLogoLeaveOnceTowardsThePlayerChoice)
{
    const std::vector<std::pair<const char*, std::function<pf::DisplayObjectPtr(const pf::DisplayObjectContainerPtr&)>>>
        controls{
            {"play", [](const auto& box) { return childAt(box, "btPlay"); }},
            {"logo", [](const auto& box) { return childAt(box, "mcLogo"); }},
        };
    for (const auto& [label, find] : controls) {
        SCOPED_TRACE(label);
        auto menu = open();
        // Kept beyond the life of the menu, to see in what state the picture is given back.
        auto asset = menu->getMenuAsset();
        // A screen is put here beforehand so that the null check after the tap proves that closing
        // cleared it. This is how the menu asks for the player choice: it hands on no screen of
        // its own.
        host->next = std::make_shared<ScreenMainMenu>();
        tap(find(contentOf(*menu)));
        EXPECT_EQ(host->log, (Log{"ready", "close"}));
        EXPECT_FALSE(host->next);
        t.advance(100);
        // A second tap while the menu is on its way out. The log below must still hold a single
        // close.
        tap(find(contentOf(*menu)));
        t.advance(200);
        EXPECT_EQ(host->log, (Log{"ready", "close", "end"}));
        EXPECT_TRUE(menu->isDestroyed());
        EXPECT_FALSE(device->isLocked());
        // The menu's picture goes back whole: opaque, without its thumbnail.
        EXPECT_EQ(asset->alpha(), 1.0);
        EXPECT_FALSE(asset->parent());
        auto box = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(asset->content());
        for (const auto& child : box->children()) {
            EXPECT_FALSE(std::dynamic_pointer_cast<MyBtVignette>(child));
        }
    }
}

TEST_F(MainMenu, CreditsAndThumbnailLeaveTowardsTheirScreens)
{
    server.setPage(ThumbnailPath, screentest::pngBytes(120, 80), "image/png");
    const std::vector<std::pair<const char*, std::function<bool(const MyScreenPtr&)>>> cases{
        {"credits", [](const MyScreenPtr& next) { return dynamic_cast<ScreenCredits*>(next.get()) != nullptr; }},
        {"thumbnail", [](const MyScreenPtr& next) { return dynamic_cast<ScreenMoreApps*>(next.get()) != nullptr; }},
    };
    for (const auto& [label, isExpected] : cases) {
        SCOPED_TRACE(label);
        host->log.clear();
        auto menu = open();
        // Both cases wait for the image, although only one taps it, so they leave from the same
        // state of the menu.
        ASSERT_TRUE(thumbnailArrives(*menu));
        tap(std::string_view(label) == "credits" ? childAt(contentOf(*menu), "mcButtons/btCredits")
                                                 : thumbnailOf(*menu));
        EXPECT_EQ(host->log, (Log{"ready", "close"}));
        EXPECT_TRUE(isExpected(host->next));
        t.advance(300);
        EXPECT_TRUE(menu->isDestroyed());
        // Drops the screen handed on, so that the next case cannot pass with this one's result.
        host->next.reset();
    }
}

// Runs the menu once per language, as label texts and widths differ between languages and shift
// the points to tap.
class MainMenuInLanguage : public MainMenu, public ::testing::WithParamInterface<const char*> {
protected:
    MainMenuInLanguage()
        : MainMenu("Linux 6.1", GetParam())
    {
    }
};

TEST_P(MainMenuInLanguage, CreditsAndContactTakeTapsWhereverTheyAreDrawn)
{
    enum class Opens { Credits, Contact };
    // A point to tap, given by its stage x alone since the taps share one height, and the button
    // that must answer there.
    struct Tap {
        double x;
        Opens opens;
    };
    // The icons, from their left edges.
    std::vector<Tap> taps{{30, Opens::Credits},  {45, Opens::Credits},  {60, Opens::Credits},
                          {210, Opens::Contact}, {220, Opens::Contact}, {250, Opens::Contact}};
    // And each label's first and last letters and its middle.
    auto menu = open();
    // This first menu only serves to measure the labels. It is destroyed before the taps begin,
    // and each tap then gets a menu of its own.
    for (auto [name, opens] :
         {std::pair{"mcButtons/btCredits", Opens::Credits}, std::pair{"mcButtons/btContact", Opens::Contact}}) {
        auto txt = std::dynamic_pointer_cast<pf::TextField>(childAt(contentOf(*menu), std::string(name) + "/mcUp/txt"));
        ASSERT_TRUE(txt);
        // Wrapping one side in std::string compares the characters; two plain pointers would be
        // compared by address.
        EXPECT_EQ(txt->text(), LocalMgr::getInstance()->getLocalTxt(name == std::string("mcButtons/btCredits")
                                                                        ? "screen_btCredits"
                                                                        : "screen_btContact"));
        // The letters begin one gutter inside the field, so the gutter is added before converting
        // to stage coordinates. With a start of 70 and a text 40 wide, the taps land at 71, 90 and
        // 109.
        const double start = txt->localToGlobal({pf::TextField::Gutter, 0}).x;
        for (double along : {1.0, txt->textWidth() / 2, txt->textWidth() - 1}) {
            taps.push_back({start + along, opens});
        }
    }
    menu->destroy();
    for (const Tap& tap : taps) {
        SCOPED_TRACE(tap.x);
        // Commands started by earlier taps may still be running, so only the difference from this
        // count says what the tap did.
        const std::size_t browsed = browser->running();
        host->next.reset();
        menu = open();
        tapAt({tap.x, 55});
        if (tap.opens == Opens::Credits) {
            EXPECT_EQ(host->log, (Log{"ready", "close"}));
            EXPECT_TRUE(dynamic_cast<ScreenCredits*>(host->next.get()));
            EXPECT_EQ(browser->running(), browsed);
            // Credits makes the menu leave by itself, so it gets time to finish. Contact leaves it
            // open, and the test has to destroy it.
            t.advance(300);
        } else {
            EXPECT_EQ(host->log, Log{"ready"}) << "the tap fell through to the background";
            EXPECT_EQ(browser->running(), browsed + 1);
            menu->destroy();
        }
        t.runtime().flushReleases();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, MainMenuInLanguage, ::testing::Values("en", "es", "de"));

TEST_F(MainMenu, ContactOpensItsAddressOnPressAndTheMenuStays)
{
    auto menu = open();
    press(childAt(contentOf(*menu), "mcButtons/btContact"));
    // Checked before the release, which proves that the press alone opens the address.
    EXPECT_EQ(browser->running(), 1u);
    t.stage().pointer().release(t.stage().pointer().position());
    t.advance(300);
    EXPECT_EQ(host->log, Log{"ready"});
    EXPECT_FALSE(menu->isDestroyed());
    menu->destroy();
}

// The parameter is the code of the key to send.
class MainMenuKeys : public MainMenu, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(MainMenuKeys, QuitTheApp)
{
    int exits = 0;
    // Counts the requests to exit, so that a key answered twice would show as well.
    t.runtime().service<pf::DeviceServices>(t.runtime()).setExitHandler([&] { ++exits; });
    auto menu = open();
    key(*menu, GetParam());
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(host->log, Log{"ready"});
    menu->destroy();
}

INSTANTIATE_TEST_SUITE_P(BackAndMenu, MainMenuKeys, ::testing::Values(pf::Keys::Back, pf::Keys::Menu));

TEST_F(MainMenu, SendsItsPagesToTheCollector)
{
    server.setPage(ThumbnailPath, screentest::pngBytes(60, 40), "image/png");
    // Built before the menu so that it is there when the menu opens, and still alive when the menu
    // is destroyed at the end.
    XitiMgr xiti(t.runtime(), host->records, XitiMgr::Settings{.collector = server.url(""), .site = "1"});
    auto menu = open();
    ASSERT_TRUE(thumbnailArrives(*menu));
    tap(thumbnailOf(*menu));
    auto hits = [&] {
        int count = 0;
        for (const auto& path : server.requests()) {
            count += path.find("accueil") != std::string::npos ? 1 : 0;
        }
        return count;
    };
    // Two requests must contain the word accueil. The name of the thumbnail's button contains it
    // too, so the tap accounts for one of them. They come in over a connection, hence the turning
    // of the runtime until both are there.
    ASSERT_TRUE(apptest::turnUntil(t.runtime(), [&] { return hits() == 2; }));
    // A single copy, so that both iterators below belong to the same container.
    const auto requests = server.requests();
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(),
                            [](const auto& path) { return path.find("btn_autresapps_accueil") != std::string::npos; }));
    menu->destroy();
}
