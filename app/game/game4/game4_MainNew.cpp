/*
 * Builds the game core the first time the host enters the stage, then relays its ready report to
 * the manager and resets or tears down the core on request.
 */
#include "app/game/game4/game4_MainNew.hpp"

#include "app/game/game4/GameMgrAiguillage.hpp"
#include "app/game/game4/game4_GameMainHuit.hpp"

namespace game4 {

std::shared_ptr<game4_MainNew> game4_MainNew::create()
{
    auto host = std::make_shared<game4_MainNew>();
    // A shared capture would make the host own a handler that owns the host, and neither would be
    // freed.
    std::weak_ptr<game4_MainNew> weak = host;
    host->m_added = host->addEventListener(pf::EventType::AddedToStage, [weak](pf::Event&) {
        if (auto self = weak.lock()) {
            self->onAddedToStage();
        }
    });
    return host;
}

game4_MainNew::game4_MainNew() = default;

game4_MainNew::~game4_MainNew() = default;

void game4_MainNew::onAddedToStage()
{
    m_added.disconnect();
    if (vGame || m_destroyed) {
        return;
    }
    vGame = game4_GameMainHuit::create(std::static_pointer_cast<game4_MainNew>(self()), vResolution);
    addChild(vGame);
}

void game4_MainNew::onGameReady()
{
    if (vGame) {
        vGame->vRunning = true;
    }
    if (vMainPel) {
        vMainPel->onGameReady();
    }
}

void game4_MainNew::resetGame()
{
    if (vGame) {
        vGame->resetGame();
    }
}

void game4_MainNew::destroy()
{
    m_destroyed = true;
    m_added.disconnect();
    // Cleared before the core goes, so a report sent during its teardown cannot reach the manager.
    vMainPel = nullptr;
    if (vGame) {
        vGame->destroy();
        vGame.reset();
    }
}

} // namespace game4
