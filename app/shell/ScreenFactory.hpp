#pragma once

#include "app/shell/IShell.hpp"

#include <memory>
#include <optional>
#include <string>

class MyScorePelmo;

// Makes and recognises the screens that the routing and the main menu name without depending on their headers:
// the help pages, the credits, the more-apps page, the parental gate and the game-over screen.
class ScreenFactory {
public:
    ScreenFactory() = delete;

    static MyScreenPtr makeCredits();
    static MyScreenPtr makeMoreApps();
    // The gate in front of next, or in front of opening url in the system browser.
    static MyScreenPtr makeParentalGate(MyScreenPtr next, std::optional<std::string> url = std::nullopt);
    static MyScreenPtr makeAidePreGame();
    static MyScreenPtr makeAideInGame(bool fromBackground = false);
    static MyScreenPtr makeGameover(std::shared_ptr<MyScorePelmo> score, bool isBest = false);

    static bool isCredits(const MyScreen* screen);
    static bool isMoreApps(const MyScreen* screen);
    static bool isAidePreGame(const MyScreen* screen);
    static bool isAideInGame(const MyScreen* screen);
    static bool isGameover(const MyScreen* screen);
};
