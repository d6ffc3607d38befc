#pragma once

#include "app/shell/ShellDefaultRender.hpp"

// The game host: the game and HUD layers beneath the screens. The games themselves are not part of the app yet:
// the life-cycle steps trace that there is no game and change nothing.
class GameShell : public ShellDefaultRender {
public:
    using ShellDefaultRender::ShellDefaultRender;

    // Adds the game layer, then the HUD layer, to root; then the screen host's start-up.
    void initShell(const pf::DisplayObjectContainerPtr& root, const MyFile& fileAssets,
                   const MyFile& fileLang) override;

    const pf::SpritePtr& getGameContainer() const { return gameContainer; }
    const pf::SpritePtr& getHUDContainer() const { return myHUDContainer; }

protected:
    virtual void launchGame();
    virtual void startGame();
    virtual void switchGamePause(bool flag);
    virtual void killGame();

    pf::SpritePtr gameContainer;
    pf::SpritePtr myHUDContainer;
};
