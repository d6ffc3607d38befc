#include "app/shell/GameShell.hpp"

#include "framework/shell/MySystem.hpp"
#include "platform/display/Sprite.hpp"

#include <string>

namespace {

void noGame(const char* operation)
{
    MySystem::traceDebug(std::string("INFO : GameShell::") + operation + " : aucun jeu");
}

} // namespace

void GameShell::initShell(const pf::DisplayObjectContainerPtr& root, const MyFile& fileAssets, const MyFile& fileLang)
{
    gameContainer = std::make_shared<pf::Sprite>();
    root->addChild(gameContainer);
    myHUDContainer = std::make_shared<pf::Sprite>();
    root->addChild(myHUDContainer);
    ShellDefaultRender::initShell(root, fileAssets, fileLang);
}

void GameShell::launchGame()
{
    noGame("launchGame");
}

void GameShell::startGame()
{
    noGame("startGame");
}

void GameShell::switchGamePause(bool)
{
    noGame("switchGamePause");
}

void GameShell::killGame()
{
    noGame("killGame");
}
