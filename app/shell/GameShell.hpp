#pragma once

#include "app/game/IGameShell.hpp"
#include "app/shell/ShellDefaultRender.hpp"

#include <memory>

// The game host: the game and HUD layers beneath the screens, the running game and its HUD. It launches, starts,
// pauses and kills them; the levels above decide when.
class GameShell : public ShellDefaultRender, public IGameShell {
public:
    using ShellDefaultRender::ShellDefaultRender;
    // Destroys the HUD and the game still held, so that neither calls back into a shell that is gone.
    ~GameShell() override;

    // Adds the game layer, then the HUD layer, to root; then the screen host's start-up.
    void initShell(const pf::DisplayObjectContainerPtr& root, const MyFile& fileAssets,
                   const MyFile& fileLang) override;

    // Starts the game.
    void onGameReady() override;
    // Kills the game.
    void onGameAborted() override;
    // Aborts.
    void onGameover(std::shared_ptr<MyScore> score = nullptr,
                    std::shared_ptr<SavedDatasPelmoGame> record = nullptr) override;
    // None here: this level makes no HUD.
    std::shared_ptr<IMyHUD> enableGameHUD(std::string_view type) override;
    std::shared_ptr<IMyHUD> getCurGameHUD() const override { return curHUD; }
    std::shared_ptr<IGameMgr> getCurGame() const override { return curGame; }

    const pf::SpritePtr& getGameContainer() const { return gameContainer; }
    const pf::SpritePtr& getHUDContainer() const { return myHUDContainer; }

protected:
    // The stored record whose id is the running game's id (empty when there is none).
    virtual std::shared_ptr<SavedDatasPelmoGame> getCurGameSavedDatas();
    // Makes the game of the factory and initialises it with the game layer and its record. Without a game for the
    // mission a warning is traced and the game is reported ready on a later turn of the loop, so nothing waits.
    virtual void launchGame();
    // Lets the HUD run, then starts the game.
    virtual void startGame();
    // The game first, then the HUD.
    virtual void switchGamePause(bool flag);
    // Destroys the game, then the HUD, and releases whatever they left in the game layer.
    virtual void killGame();
    // The factory: a new game for the mission, or none.
    virtual std::shared_ptr<IGameMgr> getGameInstance();
    // The running game's id, or "" without a game.
    std::string curGameId() const;
    // Destroys the HUD and the game still held. The shell that implements the whole game contract calls it from its
    // own destructor, so that the game's destroy still reaches it (and its record is stored).
    void releaseGameAndHUD();

    pf::SpritePtr gameContainer;
    pf::SpritePtr myHUDContainer;
    std::shared_ptr<IGameMgr> curGame;
    std::shared_ptr<IMyHUD> curHUD;
};
