#include "app/game/GameMgrAssetsPelmo.hpp"

#include "app/game/IGameShell.hpp"
#include "app/game/hud/MyPelmoHUD.hpp"
#include "app/shell/GameShellPelmo.hpp"
#include "app/shell/datas/SavedDatasPelmoGame.hpp"
#include "framework/shell/MySystem.hpp"

void GameMgrAssetsPelmo::init(IGameShell& host, const pf::SpritePtr& container,
                              std::shared_ptr<SavedDatasPelmoGame> record)
{
    savedDatas = std::move(record);
    GameMgrAssets::init(host, container, savedDatas);
}

void GameMgrAssetsPelmo::destroy()
{
    if (savedDatas) {
        if (auto* pelmo = dynamic_cast<GameShellPelmo*>(shell)) {
            pelmo->setGameSavedDatas(gameId(), *savedDatas);
        } else {
            MySystem::traceDebug("WARNING : GameMgrAssetsPelmo::destroy : game=" + gameId() +
                                 " ; pas de shell pour ranger la sauvegarde");
        }
    }
    myHUD.reset();
    savedDatas.reset();
    GameMgrAssets::destroy();
}

std::shared_ptr<SavedDatasPelmoGame> GameMgrAssetsPelmo::getDatas()
{
    return savedDatas;
}

void GameMgrAssetsPelmo::setHUD(std::string_view type)
{
    if (shell) {
        myHUD = std::dynamic_pointer_cast<MyPelmoHUD>(shell->enableGameHUD(type));
    }
}
