#pragma once

#include "app/game/GameMgrAssets.hpp"

#include <memory>
#include <string_view>

class MyPelmoHUD;

// The asset-driven base with what every game of this app holds: its HUD and its saved record, which destroy
// writes back into the current profile.
class GameMgrAssetsPelmo : public GameMgrAssets {
public:
    // Keeps the record, then the base's init.
    void init(IGameShell& shell, const pf::SpritePtr& gameContainer,
              std::shared_ptr<SavedDatasPelmoGame> record) override;
    // Stores the record into the current profile under the game's id, forgets the HUD and the record, then the
    // base's destroy.
    void destroy() override;
    // The kept record itself: the shell raises its stars and best score in place at a game over.
    std::shared_ptr<SavedDatasPelmoGame> getDatas() override;

protected:
    // Asks the shell for the HUD of the type ("score_time_life" or "score_time") and keeps it; once, in init.
    void setHUD(std::string_view type);

    std::shared_ptr<MyPelmoHUD> myHUD;
    std::shared_ptr<SavedDatasPelmoGame> savedDatas;
};
