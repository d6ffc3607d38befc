/*
 * Keeps the game's record and HUD around the asset-driven life cycle.
 */
#include "app/game/GameMgrAssetsPelmo.hpp"

#include "app/game/IGameShell.hpp"
#include "app/game/hud/MyPelmoHUD.hpp"
#include "app/shell/datas/SavedDatasPelmoGame.hpp"

void GameMgrAssetsPelmo::init(IGameShell& host, const pf::SpritePtr& container,
                              std::shared_ptr<SavedDatasPelmoGame> record)
{
    savedDatas = std::move(record);
    GameMgrAssets::init(host, container, savedDatas);
}

void GameMgrAssetsPelmo::destroy()
{
    // Must precede the base's destroy, which clears the shell pointer passed here.
    IGameShell::saveGameRecord(shell, gameId(), savedDatas.get());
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
        // The cast gives null for a HUD of another class, so myHUD can be null even with a shell.
        myHUD = std::dynamic_pointer_cast<MyPelmoHUD>(shell->enableGameHUD(type));
    }
}
