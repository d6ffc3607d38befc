/*
 * Covers the view in black, at once or by a fade, and on closing hands the shell a new game menu
 * before fading out.
 */
#include "app/screen/ScreenBlackToGUI.hpp"

#include "app/screen/ScreenGameMenu.hpp"

ScreenBlackToGUI::ScreenBlackToGUI(bool ignoreOpenTrans, std::optional<std::string> gameId)
    : _ignoreOpenTrans(ignoreOpenTrans)
    , _gameId(std::move(gameId))
{
}

void ScreenBlackToGUI::onInitScreen()
{
    ScreenBlack::onInitScreen();
    // The container's alpha has not been lowered here, so the cover is already opaque when ready
    // is reported.
    if (_ignoreOpenTrans) {
        shell->onScreenReady(*this);
    } else {
        open();
    }
}

void ScreenBlackToGUI::close()
{
    if (isDestroyed() || !shell) {
        return;
    }
    // Keeps the object valid for the fade if the shell lets go of it during the report.
    auto keep = shared_from_this();
    shell->onScreenClose(*this, std::make_shared<ScreenGameMenu>(_gameId));
    ScreenBlack::close();
}
