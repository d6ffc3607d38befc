#pragma once

#include "app/screen/MyScreen.hpp"

#include <optional>
#include <string>

// The game menu, as far as the routing needs it: its constructor, the mission chosen last and the reset of the
// saved scroll position. It reports ready inside initScreen. Its picture and missions come with the game menu
// itself.
class ScreenGameMenu : public MyScreen {
public:
    explicit ScreenGameMenu(bool fadeInAtStart = false, std::optional<std::string> gameId = std::nullopt);

    // The mission chosen last, counted from 0; -1 while none is.
    int selectedGameIndex() const { return _selectedGameIndex; }
    const std::optional<std::string>& gameId() const { return _gameId; }
    bool fadeInAtStart() const { return _fadeInAtStart; }
    static void resetSavedSrollY() { savedScrollY = 0.0; }
    static double getSavedScrollY() { return savedScrollY; }

protected:
    void onInitScreen() override;

private:
    static inline double savedScrollY = 0.0;
    bool _fadeInAtStart;
    std::optional<std::string> _gameId;
    int _selectedGameIndex = -1;
};
