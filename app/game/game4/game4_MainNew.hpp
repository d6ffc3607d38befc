#pragma once

#include "platform/core/Connection.hpp"
#include "platform/display/Sprite.hpp"

#include <memory>

class GameMgrAiguillage;

namespace game4 {

class game4_GameMainHuit;

// The host clip of the game 4 core, without pictures of its own: it builds the core as its only child when it
// first enters the stage and passes the core's reports on to the manager (vMainPel). Made with create().
class game4_MainNew : public pf::Sprite {
public:
    static std::shared_ptr<game4_MainNew> create();
    game4_MainNew();
    ~game4_MainNew() override;

    // The core has built its track: it runs, and the manager hears it.
    void onGameReady();
    void resetGame();
    // Destroys and forgets the core, and forgets the manager.
    void destroy();

    // The manager, or null once destroyed.
    GameMgrAiguillage* vMainPel = nullptr;
    std::shared_ptr<game4_GameMainHuit> vGame;
    // The resolution handed to the core for its pictures.
    double vResolution = 1;
    // Set by the core once its pictures are converted.
    bool vStarted = false;

private:
    void onAddedToStage();

    bool m_destroyed = false;
    pf::Connection m_added;
};

} // namespace game4
