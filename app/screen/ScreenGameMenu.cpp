#include "app/screen/ScreenGameMenu.hpp"

ScreenGameMenu::ScreenGameMenu(bool fadeInAtStart, std::optional<std::string> gameId)
    : _fadeInAtStart(fadeInAtStart)
    , _gameId(std::move(gameId))
{
}

void ScreenGameMenu::onInitScreen()
{
    shell->onScreenReady(*this);
}
