/*
 * Holds at most one game and one HUD and takes them through launch, start, pause and kill.
 * launchGame hands the new game this shell, its layer and its record; onGameReady then starts it,
 * and both onGameover and onGameAborted end in killGame. The factory and the HUD creation return
 * nothing here, so a derived shell has to supply them.
 */
#include "app/shell/GameShell.hpp"

#include "app/game/IGameMgr.hpp"
#include "app/game/hud/IMyHUD.hpp"
#include "app/shell/datas/SavedDatasPelmoGame.hpp"
#include "framework/shell/MySystem.hpp"
#include "framework/utils/UtilsMovieClip.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/display/Sprite.hpp"

#include <string>
#include <utility>

GameShell::~GameShell()
{
    releaseGameAndHUD();
}

void GameShell::releaseGameAndHUD()
{
    // The exchange empties the member before destroy runs, so a second call, as when a derived
    // destructor has already made one, does nothing.
    if (const auto hud = std::exchange(curHUD, nullptr)) {
        hud->destroy();
    }
    if (const auto game = std::exchange(curGame, nullptr)) {
        game->destroy();
    }
}

void GameShell::initShell(const pf::DisplayObjectContainerPtr& root, const MyFile& fileAssets, const MyFile& fileLang)
{
    // Both layers join root before the base start-up, which keeps them beneath what it adds later.
    gameContainer = std::make_shared<pf::Sprite>();
    root->addChild(gameContainer);
    myHUDContainer = std::make_shared<pf::Sprite>();
    root->addChild(myHUDContainer);
    ShellDefaultRender::initShell(root, fileAssets, fileLang);
}

void GameShell::onGameReady()
{
    startGame();
}

void GameShell::onGameAborted()
{
    killGame();
}

void GameShell::onGameover(std::shared_ptr<MyScore>, std::shared_ptr<SavedDatasPelmoGame>)
{
    onGameAborted();
}

std::shared_ptr<IMyHUD> GameShell::enableGameHUD(std::string_view)
{
    return nullptr;
}

std::shared_ptr<SavedDatasPelmoGame> GameShell::getCurGameSavedDatas()
{
    const auto stored = curGame ? getSavedDatas(curGame->gameId()) : std::nullopt;
    return std::make_shared<SavedDatasPelmoGame>(stored ? stored->getDatas() : std::string());
}

void GameShell::launchGame()
{
    curGame = getGameInstance();
    if (!curGame) {
        MySystem::traceDebug("WARNING : GameShell::launchGame : aucun jeu pour cette mission ; prêt sans jeu");
        // Holds the shell weakly, since it may be gone by the time the posted call runs.
        runtime.post([weak = weak_from_this()] {
            if (const auto self = std::dynamic_pointer_cast<GameShell>(weak.lock())) {
                self->onGameReady();
            }
        });
        return;
    }
    // The local copy keeps the game alive if init leads back to killGame, which clears curGame.
    const auto game = curGame;
    game->init(*this, gameContainer, getCurGameSavedDatas());
}

void GameShell::startGame()
{
    if (curHUD) {
        curHUD->switchPause(false);
    }
    if (curGame) {
        curGame->startGame();
    }
}

void GameShell::switchGamePause(bool flag)
{
    if (curGame) {
        curGame->switchPause(flag);
    }
    if (curHUD) {
        curHUD->switchPause(flag);
    }
}

void GameShell::killGame()
{
    if (!curGame && !curHUD && gameContainer->numChildren() == 0) {
        MySystem::traceDebug("INFO : GameShell::killGame : aucun jeu");
        return;
    }
    // Read before curGame is emptied, or the traces below would show an empty id.
    const std::string id = curGameId();
    if (const auto game = std::exchange(curGame, nullptr)) {
        game->destroy();
        // The game may itself be on the call stack, as when it reports onGameover, so its last
        // reference is handed to the runtime instead of being dropped here.
        runtime.releaseLater(game);
    }
    if (const auto hud = std::exchange(curHUD, nullptr)) {
        hud->destroy();
        runtime.releaseLater(hud);
    }
    while (gameContainer->numChildren() > 0) {
        MySystem::traceDebug("WARNING : GameShell::killGame : game=" + id + " résidus après destruction : " +
                             std::to_string(gameContainer->numChildren()) + " ; on essaye de cleaner ...");
        const auto first = gameContainer->getChildAt(0);
        UtilsMovieClip::free(*first);
        // If free left the child in place, it is removed by hand; otherwise the loop would meet
        // the same child for ever.
        if (gameContainer->numChildren() > 0 && gameContainer->getChildAt(0) == first) {
            gameContainer->removeChild(first.get());
        }
    }
    MySystem::traceDebug("INFO : GameShell::killGame : game=" + id + " ; ok");
}

std::shared_ptr<IGameMgr> GameShell::getGameInstance()
{
    return nullptr;
}

std::string GameShell::curGameId() const
{
    return curGame ? curGame->gameId() : std::string();
}
