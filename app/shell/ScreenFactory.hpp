#pragma once

#include "app/shell/IShell.hpp"

#include <optional>
#include <string>

// The screens that the app routes to but does not have yet: the help pages, the credits, the
// more-apps page, the parental gate and the game-over screen. Each make* answers none with a warning trace, so a
// control that leads there leaves its screen towards none instead of crashing; each is* tells whether a screen is
// of that kind (never, while the kind does not exist). The routing and the screens that name these go through here
// only.
class ScreenFactory {
public:
    ScreenFactory() = delete;

    static MyScreenPtr makeCredits();
    static MyScreenPtr makeMoreApps();
    // The gate in front of next, or in front of opening url in the system browser.
    static MyScreenPtr makeParentalGate(MyScreenPtr next, std::optional<std::string> url = std::nullopt);
    static MyScreenPtr makeAidePreGame();
    static MyScreenPtr makeAideInGame(bool fromBackground = false);

    static bool isCredits(const MyScreen* screen);
    static bool isMoreApps(const MyScreen* screen);
    static bool isAidePreGame(const MyScreen* screen);
    static bool isAideInGame(const MyScreen* screen);
    static bool isGameover(const MyScreen* screen);
};
