#include "tests/support/game/FakeGameShell.hpp"

#include <stdexcept>

namespace gametest {

FakeGameShell::FakeGameShell(pf::Stage& stage)
    : gameContainer(std::make_shared<pf::Sprite>())
    , hudLayer(std::make_shared<pf::Sprite>())
{
    stage.addChild(gameContainer);
    stage.addChild(hudLayer);
}

void FakeGameShell::onGameover(std::shared_ptr<MyScore>, std::shared_ptr<SavedDatasPelmoGame> record)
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

std::shared_ptr<IMyHUD> FakeGameShell::enableGameHUD(std::string_view type)
{
    if (hud) {
        throw std::logic_error("a HUD is already active");
    }
    hudType = std::string(type);
    hud = std::make_shared<MyPelmoHUD>();
    hud->init(*this, hudLayer, type);
    return hud;
}

void FakeGameShell::setGameSavedDatas(std::string_view id, const SavedDatasPelmoGame& record)
{
    savedRecords.emplace_back(std::string(id), record);
}

void FakeGameShell::killGame()
{
    if (game) {
        game->destroy();
    }
    if (hud) {
        hud->destroy();
        hud.reset();
    }
}

} // namespace gametest
