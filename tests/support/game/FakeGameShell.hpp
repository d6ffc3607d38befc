#pragma once

#include "app/game/IGameMgr.hpp"
#include "app/game/IGameShell.hpp"
#include "app/game/hud/MyPelmoHUD.hpp"
#include "app/shell/datas/SavedDatasPelmoGame.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gametest {

// The shell's part for one game: a real HUD in a layer above the game container, the game over pausing the game
// and the HUD as the shell does, and counts of every notice. The tests and the benchmarks of the games share it.
class FakeGameShell : public IGameShell {
public:
    explicit FakeGameShell(pf::Stage& stage);

    void onGameReady() override { ++ready; }
    void onGameAborted() override { ++aborted; }
    void onGameover(std::shared_ptr<MyScore>, std::shared_ptr<SavedDatasPelmoGame> record) override;
    // Throws std::logic_error while a HUD is active.
    std::shared_ptr<IMyHUD> enableGameHUD(std::string_view type) override;
    std::shared_ptr<IMyHUD> getCurGameHUD() const override { return hud; }
    std::shared_ptr<IGameMgr> getCurGame() const override { return game; }
    const std::string& gameId() const override { return missionId; }
    void setGameSavedDatas(std::string_view id, const SavedDatasPelmoGame& record) override;
    void openInGameHelp(bool) override { ++helps; }

    // What the shell does on leaving: the game's destroy, then the HUD's.
    void killGame();

    pf::SpritePtr gameContainer;
    pf::SpritePtr hudLayer;
    std::shared_ptr<MyPelmoHUD> hud;
    std::shared_ptr<IGameMgr> game;
    std::shared_ptr<SavedDatasPelmoGame> lastRecord;
    std::string hudType;
    std::string missionId;
    std::vector<std::pair<std::string, SavedDatasPelmoGame>> savedRecords;
    int ready = 0;
    int aborted = 0;
    int gameovers = 0;
    int helps = 0;
};

} // namespace gametest
