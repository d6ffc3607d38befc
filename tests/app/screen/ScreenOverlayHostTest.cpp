/*
 * Puts each kind of screen that can carry overlays on the same host and calls its record functions
 * the way an overlay would. The host counts reads and writes, which shows whether a call was
 * passed on or stopped at the screen. Of the four screens tried, only the main menu passes them
 * on.
 */
#include "app/screen/ScreenCredits.hpp"
#include "app/screen/ScreenGameMenu.hpp"
#include "app/screen/ScreenMainMenu.hpp"
#include "app/screen/ScreenMoreApps.hpp"
#include "tests/app/screen/ScreenTestWorld.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class OverlayHost : public screentest::ScreenWorld {
protected:
    OverlayHost()
    {
        // The scroll position is shared by all game menus, so it is reset before and after the
        // test to keep tests independent.
        ScreenGameMenu::resetSavedSrollY();
        loadGroup("GameMenu");
    }
    ~OverlayHost() override { ScreenGameMenu::resetSavedSrollY(); }
};

TEST_F(OverlayHost, OnlyTheMenusPassTheirOverlaysRecordCallsOnToTheirHost)
{
    SavedDatasPelmoProfile stored("char:3");
    // With a record present under "0", an empty answer can only mean that the screen did not ask
    // its host.
    host->records.setSavedDatas("0", &stored);
    struct Case {
        const char* label;
        // A function rather than a finished screen, so that each screen is built only when its
        // turn comes.
        std::function<std::shared_ptr<ScreenOverlayHost>()> make;
        bool passesOn;
    };
    const std::vector<Case> cases{
        {"main menu", [] { return std::make_shared<ScreenMainMenu>(); }, true},
        {"game menu", [] { return std::make_shared<ScreenGameMenu>(); }, false},
        {"credits", [] { return std::make_shared<ScreenCredits>(); }, false},
        {"more apps", [] { return std::make_shared<ScreenMoreApps>(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto screen = c.make();
        host->show(t.stage(), screen);
        // Taken after showing, because a screen may use records itself while it opens. Only the
        // differences are compared.
        const int reads = host->reads;
        const int writes = host->writes;

        const auto answer = screen->getSavedDatas("0");
        EXPECT_EQ(answer.has_value(), c.passesOn);
        EXPECT_EQ(host->reads - reads, c.passesOn ? 1 : 0);
        SavedDatasPelmoProfile other("char:5");
        screen->setSavedDatas("1", &other);
        EXPECT_EQ(host->writes - writes, c.passesOn ? 1 : 0);
        EXPECT_EQ(host->records.getSavedDatas("1").has_value(), c.passesOn);

        // Removes what the main menu wrote; otherwise the next case would find a record under "1"
        // and seem to have passed its call on.
        host->records.setSavedDatas("1", nullptr);
        screen->destroy();
        t.runtime().flushReleases();
    }
}

} // namespace
