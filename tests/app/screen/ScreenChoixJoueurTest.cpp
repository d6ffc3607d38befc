/*
 * Plays through the choice of a player profile with its three slots and the overlays for picking a
 * picture and for deleting. Tests write records into the host's store, open the screen, tap, and
 * then compare both what a slot shows and what is stored. An overlay locks the device while it
 * fades in or out, so the helpers let 250 pass at either end before they go on. Choices take
 * effect when an overlay starts to close, not when it has ended. The pictures and clips are shared
 * assets, so several checks make sure that tints and added pictures are gone once a screen has let
 * go of them.
 */
#include "app/screen/ScreenChoixJoueur.hpp"

#include "app/screen/ScreenConfirmDelChar.hpp"
#include "app/screen/ScreenGameMenu.hpp"
#include "app/screen/ScreenMainMenu.hpp"
#include "app/screen/ScreenSelectChar.hpp"
#include "framework/assets/AssetDesc.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "platform/movie/MovieClip.hpp"
#include "tests/app/screen/ScreenTestWorld.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using screentest::childAt;
using Log = std::vector<std::string>;

// The tint of a picture that cannot be picked. A picture that can be picked carries the default
// transform, so the tests compare with these two.
const pf::ColorTransform Grey{0.26, 0.26, 0.26, 1.0, 113, 113, 113, 0};

pf::DisplayObjectContainerPtr contentOf(const MyScreen& screen)
{
    return std::dynamic_pointer_cast<pf::DisplayObjectContainer>(screen.getMenuAsset()->content());
}

pf::DisplayObjectContainerPtr contentOf(const AssetInstance& item)
{
    return std::dynamic_pointer_cast<pf::DisplayObjectContainer>(item.content());
}

class PlayerChoice : public screentest::ScreenWorld {
protected:
    // Writes the records of the slots: a text per slot, none for a free slot.
    void store(const std::vector<std::optional<std::string>>& slots)
    {
        for (std::size_t n = 0; n < slots.size(); ++n) {
            // Records are kept under the slot's number as text, counted from 0.
            const std::string key = std::to_string(n);
            if (slots[n]) {
                const SavedDatasPelmoProfile record(*slots[n]);
                host->records.setSavedDatas(key, &record);
            } else {
                // A null record clears the slot, so what an earlier pass left there does not
                // survive. Slots beyond the end of the list are not touched.
                host->records.setSavedDatas(key, nullptr);
            }
        }
    }
    std::optional<std::string> stored(int slot) const
    {
        auto record = host->records.getSavedDatas(std::to_string(slot));
        // Gives nullopt for a slot without a record, which is not the same as a record with an
        // empty text.
        return record ? std::optional(record->getDatas()) : std::nullopt;
    }
    std::optional<std::string> storedChar(int slot) const
    {
        auto record = host->records.getSavedDatas(std::to_string(slot));
        // Also nullopt when the record exists but names no picture.
        return record ? record->getCharIndex() : std::nullopt;
    }

    std::shared_ptr<ScreenChoixJoueur> open()
    {
        auto choice = std::make_shared<ScreenChoixJoueur>();
        // Cleared before show, because ready arrives during the opening.
        host->log.clear();
        host->show(t.stage(), choice);
        return choice;
    }

    // What a slot shows: "free:<digit frame>", "defined:<picture asset ids>" ("-" without a picture).
    static std::string shows(const ScreenChoixJoueur& choice, int slot)
    {
        // A slot number out of range throws here and does not read past the list.
        const auto& item = choice.getProfiles().at(static_cast<std::size_t>(slot));
        if (!item) {
            return "none";
        }
        const std::string id = item->desc() ? item->desc()->id : "";
        auto box = contentOf(*item);
        if (id == ScreenChoixJoueur::PROFILE_ASSET_FREE) {
            auto digit = std::dynamic_pointer_cast<pf::MovieClip>(box->getChildByName("mcDigit"));
            // The digit is read as the clip's frame, counted from 1: slot 0 shows frame 1, so
            // "free:2" belongs to slot 1.
            return "free:" + (digit ? std::to_string(digit->currentFrame()) : std::string("?"));
        }
        return "defined:" + pictures(box);
    }
    // The picture assets inside the clip's mcVignette, each masked by its mcMask.
    static std::string pictures(const pf::DisplayObjectContainerPtr& box)
    {
        auto vignette = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(box->getChildByName("mcVignette"));
        std::string ids;
        for (const auto& child : vignette->children()) {
            if (auto picto = std::dynamic_pointer_cast<AssetInstance>(child)) {
                ids += (ids.empty() ? "" : ",") + picto->desc()->id;
                // A check inside a reader: a picture without its mask fails the test even where
                // the caller compares nothing but the ids.
                EXPECT_EQ(picto->mask(), vignette->getChildByName("mcMask"));
            }
        }
        // Several ids would be joined by commas, so an old picture left under a new one does not
        // go unnoticed.
        return ids.empty() ? "-" : ids;
    }
    std::vector<std::string> showsAll(const ScreenChoixJoueur& choice)
    {
        std::vector<std::string> all;
        for (std::size_t n = 0; n < choice.getProfiles().size(); ++n) {
            all.push_back(shows(choice, static_cast<int>(n)));
        }
        return all;
    }
    static pf::DisplayObjectPtr itemChild(const ScreenChoixJoueur& choice, int slot, const std::string& path)
    {
        auto box = contentOf(*choice.getProfiles().at(static_cast<std::size_t>(slot)));
        // An empty path stands for mcHit, the area that plays a defined slot or opens the chooser
        // on a free one.
        return path.empty() ? box->getChildByName("mcHit") : childAt(box, path);
    }
    // Opens the slot's overlay with a tap and waits for its fade-in.
    MyScreenPtr openOverlay(ScreenChoixJoueur& choice, int slot, const std::string& control)
    {
        // The overlay must exist and the device be locked right after the tap. The lock has to be
        // gone after 250, or later taps in the test would not count.
        tap(itemChild(choice, slot, control));
        auto overlay = choice.getCurSubScreen();
        EXPECT_TRUE(overlay);
        EXPECT_TRUE(device->isLocked());
        t.advance(250);
        EXPECT_FALSE(device->isLocked());
        return overlay;
    }
    // Lets an overlay fade out and checks that it ended.
    void overlayEnds(ScreenChoixJoueur& choice, const MyScreenPtr& overlay)
    {
        EXPECT_TRUE(device->isLocked());
        t.advance(250);
        EXPECT_TRUE(overlay->isDestroyed());
        EXPECT_FALSE(choice.getCurSubScreen());
        EXPECT_FALSE(device->isLocked());
    }
};

} // namespace

TEST_F(PlayerChoice, AFreshInstallShowsProfileZeroAndNumberedFreeSlots)
{
    host->records.initProfiles();
    auto choice = open();
    EXPECT_EQ(host->log, Log{"ready"});
    ASSERT_EQ(choice->getProfiles().size(), 3u);
    EXPECT_EQ(showsAll(*choice), (std::vector<std::string>{"defined:main_profile_picto_0", "free:2", "free:3"}));
    auto holder = childAt(contentOf(*choice), "mcProfiles");
    for (int n = 0; n < 3; ++n) {
        auto place = childAt(std::dynamic_pointer_cast<pf::DisplayObjectContainer>(holder), "mc" + std::to_string(n));
        // The clips mc0 to mc2 only mark the places. They are hidden, and the slot items are put
        // at their positions.
        EXPECT_FALSE(place->visible());
        EXPECT_EQ(choice->getProfiles()[n]->x(), place->x());
        EXPECT_EQ(choice->getProfiles()[n]->y(), place->y());
    }
    choice->destroy();
    // The hidden markers are made visible again on destroy, as the page goes back to be used
    // again.
    EXPECT_TRUE(childAt(std::dynamic_pointer_cast<pf::DisplayObjectContainer>(holder), "mc1")->visible());
}

TEST_F(PlayerChoice, AFreeSlotGetsAProfileWithTheChosenPicture)
{
    // Slot 2 has a game record but no picture, so it is listed as free although something is
    // stored there.
    store({"char:0", std::nullopt, "game3:stars=1"});
    auto choice = open();
    EXPECT_EQ(showsAll(*choice), (std::vector<std::string>{"defined:main_profile_picto_0", "free:2", "free:3"}));
    const double x = choice->getProfiles()[1]->x();
    auto chooser = std::dynamic_pointer_cast<ScreenSelectChar>(openOverlay(*choice, 1, ""));
    ASSERT_TRUE(chooser);
    EXPECT_EQ(choice->curModProfile(), 1);
    auto box = contentOf(*chooser);
    // Picture 0 belongs to slot 0 and is greyed out for everyone else.
    EXPECT_EQ(box->getChildByName("mcPicto0")->colorTransform(), Grey);
    EXPECT_EQ(box->getChildByName("mcPicto3")->colorTransform(), pf::ColorTransform{});
    tap(box->getChildByName("mcPicto3"));
    EXPECT_EQ(chooser->selectedChar(), 3);
    // Stored and shown as soon as the chooser starts to close.
    EXPECT_EQ(stored(1), "char:3");
    EXPECT_EQ(shows(*choice, 1), "defined:main_profile_picto_3");
    // The item is replaced by one of another kind, which must take the same place.
    EXPECT_EQ(choice->getProfiles()[1]->x(), x);
    overlayEnds(*choice, chooser);
    // A stored profile without a picture is free; its picture is added and its other keys stay.
    EXPECT_EQ(shows(*choice, 2), "free:3");
    auto second = std::dynamic_pointer_cast<ScreenSelectChar>(openOverlay(*choice, 2, ""));
    auto secondBox = contentOf(*second);
    EXPECT_EQ(secondBox->getChildByName("mcPicto0")->colorTransform(), Grey);
    // The picture given to slot 1 a moment ago counts as taken at once.
    EXPECT_EQ(secondBox->getChildByName("mcPicto3")->colorTransform(), Grey);
    tap(secondBox->getChildByName("mcPicto0"));
    // A tap on a greyed picture picks nothing: the chooser stays open with -1, and the next tap
    // still works.
    EXPECT_EQ(second->selectedChar(), -1);
    tap(secondBox->getChildByName("mcPicto7"));
    EXPECT_EQ(SavedDatasPelmoProfile(stored(2).value_or("")).getKeyValue("game3"), "stars=1");
    EXPECT_EQ(storedChar(2), "7");
    overlayEnds(*choice, second);
    // The tint is taken off again when the chooser ends, so it does not stick to the shared clip.
    EXPECT_EQ(secondBox->getChildByName("mcPicto0")->colorTransform(), pf::ColorTransform{});
    choice->destroy();
    // The profiles stay for the next player choice.
    auto again = open();
    EXPECT_EQ(showsAll(*again),
              (std::vector<std::string>{"defined:main_profile_picto_0", "defined:main_profile_picto_3",
                                        "defined:main_profile_picto_7"}));
    again->destroy();
}

TEST_F(PlayerChoice, ChangingThePictureKeepsTheGameRecords)
{
    // Entries of a record are separated by semicolons. The part after "game1:" is the text that
    // getGameDatas("1") must return unchanged below.
    store({"char:4;game1:best=120&stars=2;game2:best=30", std::nullopt, "char:6"});
    auto choice = open();
    auto chooser = std::dynamic_pointer_cast<ScreenSelectChar>(openOverlay(*choice, 0, "btMod"));
    ASSERT_TRUE(chooser);
    auto box = contentOf(*chooser);
    // Its own picture is greyed too.
    EXPECT_EQ(box->getChildByName("mcPicto4")->colorTransform(), Grey);
    EXPECT_EQ(box->getChildByName("mcPicto6")->colorTransform(), Grey);
    tap(box->getChildByName("mcPicto9"));
    overlayEnds(*choice, chooser);
    const SavedDatasPelmoProfile record(stored(0).value_or(""));
    EXPECT_EQ(record.getCharIndex(), "9");
    EXPECT_EQ(record.getGameDatas("1"), "best=120&stars=2");
    EXPECT_EQ(record.getGameDatas("2"), "best=30");
    EXPECT_EQ(showsAll(*choice),
              (std::vector<std::string>{"defined:main_profile_picto_9", "free:2", "defined:main_profile_picto_6"}));
    choice->destroy();
}

TEST_F(PlayerChoice, DeletingAsksFirstAndFreesTheSlotWithItsRecords)
{
    store({"char:2;game1:best=10", "char:5", std::nullopt});
    auto choice = open();
    auto confirm = std::dynamic_pointer_cast<ScreenConfirmDelChar>(openOverlay(*choice, 0, "btDel"));
    ASSERT_TRUE(confirm);
    auto box = contentOf(*confirm);
    // The question shows the picture of the profile that is about to go.
    EXPECT_EQ(pictures(box), "main_profile_picto_2");
    tap(box->getChildByName("btYes"));
    EXPECT_TRUE(confirm->isConfirmed());
    // The whole record goes, game results included, and that happens before the overlay has faded
    // out.
    EXPECT_EQ(stored(0), std::nullopt);
    EXPECT_EQ(shows(*choice, 0), "free:1");
    overlayEnds(*choice, confirm);
    // The picture was added to a shared clip and must be gone from it, or the next question would
    // show two.
    EXPECT_EQ(pictures(box), "-");
    EXPECT_EQ(stored(1), "char:5");
    EXPECT_EQ(showsAll(*choice), (std::vector<std::string>{"free:1", "defined:main_profile_picto_5", "free:3"}));
    choice->destroy();
}

TEST_F(PlayerChoice, OverlaysClosedWithoutAChoiceChangeNothing)
{
    struct Case {
        const char* label;
        const char* control;
        std::function<void(MyScreen&)> dismiss;
    };
    // Returns an action that looks the child up when it runs, since the overlay does not exist yet
    // while the table is built.
    auto tapChild = [this](const char* name) {
        return [this, name](MyScreen& overlay) { tap(contentOf(overlay)->getChildByName(name)); };
    };
    auto background = [this](MyScreen& overlay) { tapAt(contentOf(overlay)->localToGlobal({20, 20})); };
    auto back = [this](MyScreen& overlay) { key(overlay, pf::Keys::Back); };
    const std::vector<Case> cases{
        {"chooser close button", "btMod", tapChild("btClose")},
        {"chooser background", "btMod", background},
        {"chooser back key", "btMod", back},
        {"confirmation no", "btDel", tapChild("btNo")},
        {"confirmation close button", "btDel", tapChild("btClose")},
        {"confirmation background", "btDel", background},
        {"confirmation back key", "btDel", back},
    };
    store({"char:1;game4:best=7", std::nullopt, std::nullopt});
    auto choice = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto overlay = openOverlay(*choice, 0, c.control);
        ASSERT_TRUE(overlay);
        // Counting the writes also catches a record that is written back with the same text, which
        // the comparison of the content could not show.
        const int writes = host->writes;
        c.dismiss(*overlay);
        overlayEnds(*choice, overlay);
        EXPECT_EQ(host->writes, writes);
        EXPECT_EQ(stored(0), "char:1;game4:best=7");
        EXPECT_EQ(shows(*choice, 0), "defined:main_profile_picto_1");
    }
    // After seven overlays the log still holds the one ready: notices of an overlay stay with the
    // choice and do not reach the host.
    EXPECT_EQ(host->log, Log{"ready"});
    choice->destroy();
}

TEST_F(PlayerChoice, TheMenuKeyEndsAnOverlayAtOnceAndLeavesForTheMainMenu)
{
    store({"char:1", std::nullopt, std::nullopt});
    for (const char* control : {"btMod", "btDel"}) {
        SCOPED_TRACE(control);
        auto choice = open();
        auto overlay = openOverlay(*choice, 0, control);
        ASSERT_TRUE(overlay);
        // The key goes to the choice, not to the overlay. The overlay is destroyed without a
        // fade-out, and then the choice itself begins to close.
        key(*choice, pf::Keys::Menu);
        EXPECT_TRUE(overlay->isDestroyed());
        EXPECT_FALSE(choice->getCurSubScreen());
        EXPECT_EQ(host->log, (Log{"ready", "close"}));
        EXPECT_TRUE(std::dynamic_pointer_cast<ScreenMainMenu>(host->next));
        t.advance(250);
        EXPECT_TRUE(choice->isDestroyed());
        // Being cut off counts as no choice, for the deletion too.
        EXPECT_EQ(stored(0), "char:1");
        host->next.reset();
    }
}

TEST_F(PlayerChoice, PlayTakesTheSlotAndBackLeavesItUnchosen)
{
    store({std::nullopt, "char:3", std::nullopt});
    struct Case {
        const char* label;
        std::function<void(ScreenChoixJoueur&)> act;
        int selected;
        bool toGameMenu;
    };
    const std::vector<Case> cases{
        {"play", [this](ScreenChoixJoueur& c) { tap(itemChild(c, 1, "")); }, 1, true},
        {"play on the picture", [this](ScreenChoixJoueur& c) { tap(itemChild(c, 1, "mcVignette")); }, 1, true},
        {"back button", [this](ScreenChoixJoueur& c) { tap(contentOf(c)->getChildByName("btBack")); }, -1, false},
        {"back key", [this](ScreenChoixJoueur& c) { key(c, pf::Keys::Back); }, -1, false},
    };
    // Neither a slot nor the -1 for no choice, so in the first case it shows that the hook has
    // run.
    int selectedAtClose = -2;
    host->atClose = [&](MyScreen& screen) {
        // The host reads the selection during the close notice, so it must be set by then and not
        // later in the fade-out.
        selectedAtClose = static_cast<ScreenChoixJoueur&>(screen).selectedProfile();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto choice = open();
        c.act(*choice);
        EXPECT_EQ(selectedAtClose, c.selected);
        EXPECT_EQ(choice->selectedProfile(), c.selected);
        EXPECT_EQ(host->log, (Log{"ready", "close"}));
        EXPECT_EQ(std::dynamic_pointer_cast<ScreenGameMenu>(host->next) != nullptr, c.toGameMenu);
        EXPECT_EQ(std::dynamic_pointer_cast<ScreenMainMenu>(host->next) != nullptr, !c.toGameMenu);
        // The same action again during the fade-out must not add a second close.
        c.act(*choice);
        t.advance(250);
        EXPECT_EQ(host->log, (Log{"ready", "close", "end"}));
        EXPECT_TRUE(choice->isDestroyed());
        host->next.reset();
    }
}

TEST_F(PlayerChoice, AnUnreadablePictureShowsTheCardWithoutOneAndKeepsTheRecord)
{
    // Three values that name no picture: not a number, beyond the last picture 9, and below 0. The
    // slots still count as defined, because a picture entry is present.
    store({"char:x;game1:best=5", "char:42", "char:-1"});
    auto choice = open();
    EXPECT_EQ(showsAll(*choice), (std::vector<std::string>{"defined:-", "defined:-", "defined:-"}));
    auto chooser = std::dynamic_pointer_cast<ScreenSelectChar>(openOverlay(*choice, 0, "btMod"));
    ASSERT_TRUE(chooser);
    // As no slot holds a valid picture, none of the ten is taken and each one can be picked.
    for (int n = 0; n <= 9; ++n) {
        EXPECT_EQ(contentOf(*chooser)->getChildByName("mcPicto" + std::to_string(n))->colorTransform(),
                  pf::ColorTransform{})
            << n;
    }
    key(*chooser, pf::Keys::Back);
    overlayEnds(*choice, chooser);
    auto confirm = openOverlay(*choice, 1, "btDel");
    EXPECT_EQ(pictures(contentOf(*confirm)), "-");
    key(*confirm, pf::Keys::Back);
    overlayEnds(*choice, confirm);
    EXPECT_EQ(stored(0), "char:x;game1:best=5");
    EXPECT_EQ(stored(1), "char:42");
    // Neither showing such a record nor leaving its overlays may write, so the odd value stays as
    // it was.
    EXPECT_EQ(host->writes, 0);
    choice->destroy();
}

TEST_F(PlayerChoice, DestroyedWithAnOverlayOpenReleasesBoth)
{
    store({"char:1", std::nullopt, std::nullopt});
    auto choice = open();
    // Tapped directly and not through openOverlay, so the overlay is still fading in when the
    // choice is destroyed.
    tap(itemChild(*choice, 1, ""));
    auto overlay = choice->getCurSubScreen();
    ASSERT_TRUE(overlay);
    choice->destroy();
    EXPECT_TRUE(overlay->isDestroyed());
    // Time for a forgotten fade to report: nothing may be logged after ready, and no profile may
    // appear in slot 1.
    t.advance(500);
    EXPECT_EQ(host->log, Log{"ready"});
    EXPECT_EQ(stored(1), std::nullopt);
}

TEST_F(PlayerChoice, PausePassesToTheOpenOverlay)
{
    store({"char:1", std::nullopt, std::nullopt});
    auto choice = open();
    tap(itemChild(*choice, 1, ""));
    auto overlay = choice->getCurSubScreen();
    ASSERT_TRUE(overlay);
    t.advance(100);
    // The choice passes the pause on, so the overlay's fade stands still and the lock stays on. It
    // ends after 100 + 150 = 250 of running time, whatever the length of the pause.
    choice->switchPause(true);
    t.advance(500);
    EXPECT_TRUE(device->isLocked());
    choice->switchPause(false);
    t.advance(150);
    EXPECT_FALSE(device->isLocked());
    EXPECT_EQ(overlay->getMenuAsset()->alpha(), 1.0);
    choice->destroy();
}
