#pragma once

#include "app/game/IGameMgr.hpp"
#include "framework/assets/PatternAsset.hpp"

#include <memory>
#include <vector>

class RundelLoader;

// The base of the games drawn from the asset catalogue: init loads the files of the game's patterns, then
// allocates them, and reports the game ready at the end of the allocation (always on a later turn of the loop);
// destroy frees and unloads what the patterns name at that moment (and, when it comes during the allocation, again
// at the allocation's end). Everything else does nothing here.
class GameMgrAssets : public IGameMgr, public std::enable_shared_from_this<GameMgrAssets> {
public:
    GameMgrAssets() = default;
    ~GameMgrAssets() override;
    GameMgrAssets(const GameMgrAssets&) = delete;
    GameMgrAssets& operator=(const GameMgrAssets&) = delete;

    // Keeps the shell and the container (not the record) and starts loading.
    void init(IGameShell& shell, const pf::SpritePtr& gameContainer,
              std::shared_ptr<SavedDatasPelmoGame> record) override;
    void reset(std::shared_ptr<SavedDatasPelmoGame> record = nullptr) override;
    // Stops a load or allocation under way, frees and unloads the patterns, forgets the shell and the container.
    void destroy() override;
    void switchPause(bool flag) override;
    // "" here; every game answers its own id.
    std::string gameId() const override;
    std::shared_ptr<MyScore> getScore() override;
    std::shared_ptr<SavedDatasPelmoGame> getDatas() override;
    void startGame() override;

    // The share of the game's assets allocated so far, 0 to 1.
    double mallocRate() const { return _mallocRate; }

protected:
    // The patterns of the game's assets, asked afresh at every load, allocation, free and unload: by default the
    // group "game" + gameId, whole match.
    virtual std::vector<PatternAsset> getGamePatternAsset() const;
    // The game's assets are allocated: by default tells the shell the game is ready.
    virtual void onGameReady();
    // The allocation's progress: done of total assets; nothing to allocate is all allocated.
    void onMallocProgress(int done, int total);

    pf::SpritePtr gameContainer;
    IGameShell* shell = nullptr;

private:
    void onAssetsLoaded();
    void onMallocEnd();

    double _mallocRate = 0;
    std::shared_ptr<RundelLoader> m_loader;
    // Bumped by destroy, so that callbacks of an earlier init do nothing.
    int m_generation = 0;
};
