/*
 * Shows the help page over a game, fading it in unless told not to, and reports ready once the
 * tutorial has been set up. Play closes the page with no next screen, while the menu button closes
 * it towards a ScreenBlackToGUI carrying the game's id; the back and menu keys take the same two
 * paths.
 */
#include "app/screen/ScreenAideInGame.hpp"

#include "app/game/IGameMgr.hpp"
#include "app/game/IGameShell.hpp"
#include "app/screen/ScreenBlackToGUI.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "platform/events/KeyEvent.hpp"

ScreenAideInGame::ScreenAideInGame(bool ignoreFadeOpen)
    : ignoreFadeOpen(ignoreFadeOpen)
{
}

ScreenAideInGame::~ScreenAideInGame() = default;

void ScreenAideInGame::onInitAide()
{
    initBtMenu();
    initBtPlay();
    if (!ignoreFadeOpen && menuAsset) {
        // fadeTo starts from the current alpha, so the page is made transparent first.
        menuAsset->setAlpha(0.0);
        fadeTo(menuAsset, 1.0, FADE_DURATION,
               [](MyScreen& self) { static_cast<ScreenAideInGame&>(self).onFadeInComplete(); });
        return;
    }
    if (menuAsset) {
        menuAsset->setAlpha(1.0);
    }
    // Here the ready notice reaches the host while initScreen is still running.
    onFadeInComplete();
}

void ScreenAideInGame::onFadeInComplete()
{
    initTuto();
    tweenFade = {};
    shell->onScreenReady(*this);
}

// Prefers the id of the game actually running; without one it uses the id the host holds.
std::string ScreenAideInGame::runningGameId() const
{
    if (const auto* host = dynamic_cast<const IGameShell*>(shell)) {
        if (auto game = host->getCurGame()) {
            return game->gameId();
        }
    }
    return gameId();
}

void ScreenAideInGame::onBtPlayClicked()
{
    if (isDestroyed() || isClosing()) {
        return;
    }
    // The host may destroy the page inside the notice, which clears shell, so both pointers are
    // kept.
    auto keep = shared_from_this();
    IShell* host = shell;
    startClose();
    host->onScreenClose(*this);
}

void ScreenAideInGame::onBtMenuClicked()
{
    if (isDestroyed() || isClosing()) {
        return;
    }
    auto keep = shared_from_this();
    IShell* host = shell;
    // Read before closing starts, while the host is certain to be set.
    const std::string id = runningGameId();
    startClose();
    host->onScreenClose(*this, std::make_shared<ScreenBlackToGUI>(true, id));
}

void ScreenAideInGame::onBrowseBack(pf::KeyEvent& event)
{
    if (event.keyCode() == pf::Keys::Menu) {
        onBtMenuClicked();
    } else if (event.keyCode() == pf::Keys::Back) {
        onBtPlayClicked();
    }
}
