/*
 * Runs the real shell on fixture files and checks where it goes from one screen to the next, what
 * the back key and a spell in the background do, and which profiles survive a restart. Routing is
 * tested twice over: by asking the shell directly which screen follows a closing one, and by
 * ticking the app until the expected screen is current with no previous screen left. That second
 * condition matters, since the new screen becomes current while the old one is still closing.
 */
#include "app/device/MobileDeviceMgr.hpp"
#include "app/screen/ScreenBlackPlayAgain.hpp"
#include "app/screen/ScreenBlackToGUI.hpp"
#include "app/screen/ScreenChoixJoueur.hpp"
#include "app/screen/ScreenGameMenu.hpp"
#include "app/screen/ScreenKiwop.hpp"
#include "app/screen/ScreenMainMenu.hpp"
#include "app/shell/ScreenFactory.hpp"
#include "app/shell/score/MyScorePelmo.hpp"
#include "platform/events/KeyEvent.hpp"
#include "tests/app/shell/ShellTestApp.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>

namespace {

using shelltest::AppRun;

// Turns a screen into the name used in the routing table, taking the first match. The type name at
// the end lets a failed comparison show what an unlisted screen really was.
std::string kindOf(const MyScreen* screen)
{
    if (!screen) {
        return "none";
    }
    const struct {
        bool match;
        const char* name;
    } kinds[] = {{dynamic_cast<const ScreenKiwop*>(screen) != nullptr, "Kiwop"},
                 {dynamic_cast<const ScreenMainMenu*>(screen) != nullptr, "MainMenu"},
                 {dynamic_cast<const ScreenChoixJoueur*>(screen) != nullptr, "ChoixJoueur"},
                 {dynamic_cast<const ScreenGameMenu*>(screen) != nullptr, "GameMenu"},
                 {dynamic_cast<const ScreenBlackToGUI*>(screen) != nullptr, "BlackToGUI"},
                 {dynamic_cast<const ScreenBlackPlayAgain*>(screen) != nullptr, "BlackPlayAgain"},
                 {ScreenFactory::isCredits(screen), "Credits"},
                 {ScreenFactory::isMoreApps(screen), "MoreApps"},
                 {ScreenFactory::isAidePreGame(screen), "AidePreGame"},
                 {ScreenFactory::isAideInGame(screen), "AideInGame"},
                 {ScreenFactory::isGameover(screen), "Gameover"}};
    for (const auto& kind : kinds) {
        if (kind.match) {
            return kind.name;
        }
    }
    return typeid(*screen).name();
}

// The reverse of kindOf for the same names. "none" falls through to the null at the end, and so
// would a misspelt name.
MyScreenPtr make(const std::string& kind)
{
    if (kind == "Kiwop") {
        return std::make_shared<ScreenKiwop>();
    }
    if (kind == "MainMenu") {
        return std::make_shared<ScreenMainMenu>();
    }
    if (kind == "ChoixJoueur") {
        return std::make_shared<ScreenChoixJoueur>();
    }
    if (kind == "GameMenu") {
        return std::make_shared<ScreenGameMenu>();
    }
    if (kind == "BlackToGUI") {
        return std::make_shared<ScreenBlackToGUI>(false, "3");
    }
    if (kind == "BlackPlayAgain") {
        return std::make_shared<ScreenBlackPlayAgain>();
    }
    if (kind == "Credits") {
        return ScreenFactory::makeCredits();
    }
    if (kind == "MoreApps") {
        return ScreenFactory::makeMoreApps();
    }
    if (kind == "AidePreGame") {
        return ScreenFactory::makeAidePreGame();
    }
    if (kind == "AideInGame") {
        return ScreenFactory::makeAideInGame();
    }
    if (kind == "Gameover") {
        return ScreenFactory::makeGameover(std::make_shared<MyScorePelmo>(0, 1, 1600, 2500));
    }
    return nullptr;
}

TEST(ShellRouting, EachClosingScreenHandsOnItsNextScreen)
{
    // closing is the screen that ends, named the one it asks for and handed the one the shell must
    // give. sameAsNamed tells whether the very same object comes back: Credits naming MainMenu
    // gets its own object, while MoreApps naming MainMenu gets a different main menu. For "none"
    // handed as "none" it compares two nulls.
    const struct {
        const char* closing;
        const char* named;
        const char* handed;
        bool sameAsNamed;
        bool takesProfile;
    } routes[] = {
        {"Kiwop", "none", "MainMenu", false, false},
        {"Kiwop", "GameMenu", "MainMenu", false, false},
        {"MainMenu", "none", "ChoixJoueur", false, false},
        {"MainMenu", "GameMenu", "ChoixJoueur", false, false},
        {"MainMenu", "Credits", "Credits", true, false},
        {"MainMenu", "MoreApps", "MoreApps", true, false},
        {"Credits", "MainMenu", "MainMenu", true, false},
        {"MoreApps", "none", "MainMenu", false, false},
        {"MoreApps", "MainMenu", "MainMenu", false, false},
        {"AidePreGame", "none", "none", true, false},
        {"AidePreGame", "BlackToGUI", "BlackToGUI", true, false},
        {"AideInGame", "none", "none", true, false},
        {"AideInGame", "BlackToGUI", "BlackToGUI", true, false},
        {"Gameover", "BlackToGUI", "BlackToGUI", true, false},
        {"Gameover", "BlackPlayAgain", "BlackPlayAgain", true, false},
        {"ChoixJoueur", "MainMenu", "MainMenu", true, false},
        {"ChoixJoueur", "GameMenu", "GameMenu", true, true},
        {"GameMenu", "ChoixJoueur", "ChoixJoueur", true, false},
        {"GameMenu", "MainMenu", "MainMenu", true, false},
        {"BlackToGUI", "GameMenu", "GameMenu", true, false},
        {"BlackPlayAgain", "none", "none", true, false},
    };
    apptest::TempFolder store;
    // One app serves all the rows, so a profile taken by one row stays in force for the next; that
    // is why profileBefore is read again on each pass.
    AppRun app(store.path);
    for (const auto& r : routes) {
        SCOPED_TRACE(std::string(r.closing) + " naming " + r.named);
        const auto closing = make(r.closing);
        auto named = make(r.named);
        // Weak, so that watching the named screen does not keep it alive. The raw pointer beside
        // it is for comparing addresses after the move.
        const std::weak_ptr<MyScreen> namedWeak = named;
        const MyScreen* namedRaw = named.get();
        // Null unless the closing screen is a ChoixJoueur. It is dereferenced just for the row
        // with takesProfile, which is one.
        const auto choice = std::dynamic_pointer_cast<ScreenChoixJoueur>(closing);
        const int profileBefore = app.shell().getProfileIndex();
        // The test must give up its own share of the named screen here, or the expiry check below
        // could not pass. When nothing was named, the weak pointer is empty and counts as expired.
        const MyScreenPtr handed = app.shell().routeNextScreen(*closing, std::move(named));
        EXPECT_EQ(kindOf(handed.get()), r.handed);
        if (r.sameAsNamed) {
            EXPECT_EQ(handed.get(), namedRaw);
        } else {
            // A named screen the routing does not use is freed.
            EXPECT_TRUE(namedWeak.expired());
        }
        EXPECT_EQ(app.shell().getProfileIndex(), r.takesProfile ? choice->selectedProfile() : profileBefore);
        // Asking for the next screen must not choose a mission, even when the answer is the game
        // menu.
        EXPECT_EQ(app.shell().gameId(), "");
    }
}

TEST(ShellRouting, TheFactoryMakesEachScreenAndRecognisesOnlyItsOwnKind)
{
    using Is = bool (*)(const MyScreen*);
    // The position in this array is the kind number used in the table below; -1 there means that
    // none of the five may match.
    const Is kinds[] = {&ScreenFactory::isCredits, &ScreenFactory::isMoreApps, &ScreenFactory::isAidePreGame,
                        &ScreenFactory::isAideInGame, &ScreenFactory::isGameover};
    const struct {
        std::function<MyScreenPtr()> make;
        int kind;
    } made[] = {
        {[] { return ScreenFactory::makeCredits(); }, 0},
        {[] { return ScreenFactory::makeMoreApps(); }, 1},
        {[] { return ScreenFactory::makeAidePreGame(); }, 2},
        {[] { return ScreenFactory::makeAideInGame(true); }, 3},
        {[] { return ScreenFactory::makeGameover(std::make_shared<MyScorePelmo>(10, 1, 1600, 2500), true); }, 4},
        {[] { return ScreenFactory::makeParentalGate(nullptr, "contact"); }, -1},
        {[] { return std::make_shared<ScreenMainMenu>(); }, -1},
    };
    for (std::size_t i = 0; i < std::size(made); ++i) {
        SCOPED_TRACE(i);
        const MyScreenPtr screen = made[i].make();
        ASSERT_TRUE(screen);
        // Tries all five predicates on each screen, so a wrong match fails as well as a missing
        // one. For makeAideInGame, kind 3, the expected answers are false, false, false, true,
        // false.
        for (int k = 0; k < static_cast<int>(std::size(kinds)); ++k) {
            EXPECT_EQ(kinds[k](screen.get()), k == made[i].kind) << "kind " << k;
        }
    }
    EXPECT_FALSE(ScreenFactory::isGameover(nullptr));
}

// Starts the app on the fixture and runs it to the main menu.
struct OnMainMenu {
    OnMainMenu()
        : app(store.path)
    {
        // Waits for the splash to leave its slot too, so that a test starts with no change of
        // screen under way. A timeout fails the test but does not stop it.
        EXPECT_TRUE(app.tickUntil([&] { return app.current<ScreenMainMenu>() && !app.shell().getPrevScreen(); }));
    }
    pf::DeviceServices& device() { return app.t.runtime().service<pf::DeviceServices>(app.t.runtime()); }

    // Declared before app, which is built from its path and must be destroyed first.
    apptest::TempFolder store;
    AppRun app;
};

TEST(ShellBackKey, BackAndMenuStopHereAndQuitFromTheSplashAndTheMainMenu)
{
    // The last two rows are those where the key is stopped without quitting: on a locked main
    // menu, and before the first tick has brought up a screen.
    const struct {
        const char* where;
        std::uint32_t key;
        bool locked;
        bool exits;
    } cases[] = {
        {"splash", pf::Keys::Back, false, true}, {"splash", pf::Keys::Menu, false, true},
        {"menu", pf::Keys::Back, false, true},   {"menu", pf::Keys::Menu, false, true},
        {"menu", pf::Keys::Back, true, false},   {"before any screen", pf::Keys::Back, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.where) + " key " + std::to_string(c.key) + (c.locked ? " locked" : ""));
        // A new store and app for each row, so an exit requested in one row cannot show up in the
        // next.
        apptest::TempFolder store;
        AppRun app(store.path);
        if (std::string(c.where) == "splash") {
            ASSERT_TRUE(app.tickUntil([&] { return app.current<ScreenKiwop>() != nullptr; }));
        } else if (std::string(c.where) == "menu") {
            ASSERT_TRUE(app.tickUntil([&] { return app.current<ScreenMainMenu>() && !app.shell().getPrevScreen(); }));
        }
        // Sets the lock both ways, so a row without a lock does not depend on what the screen has
        // left.
        app.main->device().switchLock(c.locked);
        auto& device = app.t.runtime().service<pf::DeviceServices>(app.t.runtime());
        // The default action never runs for these keys, whatever the state.
        EXPECT_FALSE(device.keyDown(c.key));
        EXPECT_EQ(device.isExitRequested(), c.exits);
    }
}

TEST(ShellBackKey, OtherKeysPassUntouched)
{
    OnMainMenu on;
    // An ordinary key code, handed straight to the handler so that the event can be examined
    // afterwards.
    pf::KeyEvent other(pf::EventType::KeyDown, 65);
    on.app.shell().onBrowseBack(other);
    EXPECT_FALSE(other.isDefaultPrevented());
    EXPECT_FALSE(on.device().isExitRequested());
    EXPECT_TRUE(on.app.current<ScreenMainMenu>());
}

TEST(ShellLifecycle, BackgroundAndBackLeaveTheMenuAsItWas)
{
    OnMainMenu on;
    const auto menu = on.app.shell().getCurScreen();
    pf::EventDispatcher& events = on.app.t.stage().application();
    pf::Event deactivate(pf::EventType::Deactivate);
    events.dispatchEvent(deactivate);
    EXPECT_TRUE(on.app.main->device().isDeactivate());
    // Time passes while the app is away; the same menu object must still be current, with nothing
    // closing.
    on.app.t.advance(1000);
    EXPECT_EQ(on.app.shell().getCurScreen(), menu);
    EXPECT_FALSE(on.app.shell().getPrevScreen());
    pf::Event activate(pf::EventType::Activate);
    events.dispatchEvent(activate);
    EXPECT_FALSE(on.app.main->device().isDeactivate());
    on.app.t.tick(5);
    EXPECT_EQ(on.app.shell().getCurScreen(), menu);
    EXPECT_FALSE(on.app.main->device().isLocked());
    // Coming back to the front must not lead to a trace that mentions the screen factory.
    EXPECT_EQ(on.app.traces.count("ScreenFactory"), 0);
}

TEST(ShellProfiles, KeptAcrossARestart)
{
    apptest::TempFolder store;
    std::string client;
    {
        // The inner scope ends the first run before the second opens the same folder, so what is
        // read later comes from the store and not from memory.
        AppRun first(store.path);
        ASSERT_TRUE(first.tickUntil([&] { return first.current<ScreenKiwop>() != nullptr; }));
        // Copied into a string that outlives the first run. Reading without a profile id gives the
        // record that holds idClient, apart from the numbered profiles.
        client = *first.shell().getSavedDatas(std::nullopt)->getKeyValue("idClient");
        SavedDatasPelmoProfile second("char:4;game1:stars=2#bestScore=1700");
        first.shell().setSavedDatas("1", &second);
    }
    AppRun again(store.path);
    ASSERT_TRUE(again.tickUntil([&] { return again.current<ScreenKiwop>() != nullptr; }));
    EXPECT_EQ(*again.shell().getSavedDatas(std::nullopt)->getKeyValue("idClient"), client);
    // This profile was not written by the test: the shell made it on the empty store. Profile 1
    // must come back character for character, and 2, which was not set, must stay absent.
    EXPECT_EQ(again.shell().getSavedDatas("0")->getDatas(), "char:0");
    EXPECT_EQ(again.shell().getSavedDatas("1")->getDatas(), "char:4;game1:stars=2#bestScore=1700");
    EXPECT_FALSE(again.shell().getSavedDatas("2"));
}

TEST(ShellProfiles, AStoreWithAnyProfileGetsNoFirstProfile)
{
    apptest::TempFolder store;
    {
        AppRun first(store.path);
        // Null empties slot 0, which leaves profile 3 as the sole one in the store. The restart
        // must then leave slot 0 empty, as a first profile is made for a store with none at all.
        first.shell().setSavedDatas("0", nullptr);
        SavedDatasPelmoProfile third("char:2");
        first.shell().setSavedDatas("3", &third);
    }
    AppRun again(store.path);
    ASSERT_TRUE(again.tickUntil([&] { return again.current<ScreenKiwop>() != nullptr; }));
    EXPECT_FALSE(again.shell().getSavedDatas("0"));
    EXPECT_EQ(again.shell().getSavedDatas("3")->getDatas(), "char:2");
}

TEST(ShellRouting, PlayOnTheMainMenuLeadsToThePlayerChoice)
{
    OnMainMenu on;
    auto& pointer = on.app.t.stage().pointer();
    pointer.press({480, 320});
    // Pending releases are carried out in the middle of the tap, and the tap must still lead on to
    // the player choice.
    on.app.t.runtime().flushReleases();
    pointer.release({480, 320});
    EXPECT_TRUE(
        on.app.tickUntil([&] { return on.app.current<ScreenChoixJoueur>() && !on.app.shell().getPrevScreen(); }));
    EXPECT_EQ(on.app.traces.count("ScreenFactory"), 0);
}

TEST(ShellRouting, BlackScreenBackToTheMenusLeavesOnlyAfterTheReload)
{
    OnMainMenu on;
    MyShell& shell = on.app.shell();
    // As after a game: no screen is current when the black screen comes.
    shell.getCurScreen()->destroy();
    // Input is locked by hand, as it would be during a change of screen; the last check shows that
    // the shell lifts the lock once the menu has settled.
    shell.switchLock(true);
    shell.setCurrentScreen(std::make_shared<ScreenBlackToGUI>(true, "3"));
    // Ready inside its set-up: the game is killed and "GameMenu" reloads; its end comes on a later frame.
    EXPECT_TRUE(on.app.current<ScreenBlackToGUI>());
    EXPECT_TRUE(shell.getIsCurScreenReady());
    // The kill step did run, and its trace reports that there was no game to kill.
    EXPECT_EQ(on.app.traces.count("INFO : GameShell::killGame : aucun jeu"), 1);
    ASSERT_TRUE(on.app.tickUntil([&] { return on.app.current<ScreenGameMenu>() && !shell.getPrevScreen(); }));
    // The mission id given to the black screen is carried over to the game menu that follows it.
    EXPECT_EQ(on.app.current<ScreenGameMenu>()->gameId(), "3");
    EXPECT_FALSE(on.app.main->device().isLocked());
}

} // namespace
