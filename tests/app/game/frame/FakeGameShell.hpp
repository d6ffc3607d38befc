#pragma once

#include "app/game/IGameMgr.hpp"
#include "app/game/IGameShell.hpp"
#include "app/game/hud/MyPelmoHUD.hpp"
#include "app/shell/datas/SavedDatasPelmoGame.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace gametest {

// The shell's part for one game: a real HUD in a layer above the game container, the game over pausing the game
// and the HUD as the shell does, and counts of every notice.
class FakeGameShell : public IGameShell {
public:
    explicit FakeGameShell(pf::Stage& stage)
        : gameContainer(std::make_shared<pf::Sprite>())
        , hudLayer(std::make_shared<pf::Sprite>())
    {
        stage.addChild(gameContainer);
        stage.addChild(hudLayer);
    }

    void onGameReady() override { ++ready; }
    void onGameAborted() override { ++aborted; }
    void onGameover(std::shared_ptr<MyScore>, std::shared_ptr<SavedDatasPelmoGame> record) override
    {
        ++gameovers;
        lastRecord = std::move(record);
        if (game) {
            game->switchPause(true);
        }
        if (hud) {
            hud->switchPause(true);
        }
    }
    std::shared_ptr<IMyHUD> enableGameHUD(std::string_view type) override
    {
        if (hud) {
            throw std::logic_error("a HUD is already active");
        }
        hudType = std::string(type);
        hud = std::make_shared<MyPelmoHUD>();
        hud->init(*this, hudLayer, type);
        return hud;
    }
    std::shared_ptr<IMyHUD> getCurGameHUD() const override { return hud; }
    std::shared_ptr<IGameMgr> getCurGame() const override { return game; }

    // What the shell does on leaving: the game's destroy, then the HUD's.
    void killGame()
    {
        if (game) {
            game->destroy();
        }
        if (hud) {
            hud->destroy();
            hud.reset();
        }
    }

    pf::SpritePtr gameContainer;
    pf::SpritePtr hudLayer;
    std::shared_ptr<MyPelmoHUD> hud;
    std::shared_ptr<IGameMgr> game;
    std::shared_ptr<SavedDatasPelmoGame> lastRecord;
    std::string hudType;
    int ready = 0;
    int aborted = 0;
    int gameovers = 0;
};

} // namespace gametest
