#pragma once

#include "app/game/GameMgrAssetsPelmo.hpp"
#include "platform/core/Connection.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class AssetInstance;
class MyPelmoHUD;

namespace pf {
class Runtime;
}

// The frame shared by the asset-driven games: their own per-frame ticker that runs the installed mode with the
// elapsed milliseconds unless paused (paused time never counts), the countdown fed to the HUD, and the common
// steps of init, content ready, pause, reset and destroy. A game fills the hooks and installs its modes.
//
// Games whose content comes in pieces build on GameMgrFrameLevels.
//
// Times are ms of the runtime's millisecond clock.
class GameMgrFrame : public GameMgrAssetsPelmo {
public:
    // The inertia with which play-time score changes scroll on the HUD.
    static constexpr double SCORE_INERTIA = 0.1;

    ~GameMgrFrame() override;

    // The base init (record kept, the game's group loaded and allocated), then the HUD of the game's type.
    void init(IGameShell& shell, const pf::SpritePtr& gameContainer,
              std::shared_ptr<SavedDatasPelmoGame> record) override;
    // True pauses a running game, false resumes a paused one; any other call does nothing.
    void switchPause(bool flag) override;
    // A fresh play on the assets already there: paused, full time, score 0, full lives, the game's content
    // rebuilt, the Void mode. The record argument is not read: the game works on the one it keeps.
    void reset(std::shared_ptr<SavedDatasPelmoGame> record = nullptr) override;
    // The scene, the ticker and the controls are released, then the base destroy stores the record and frees the
    // game's assets.
    void destroy() override;

    bool isPaused() const { return isPause; }
    bool isFraming() const { return framer.connected(); }
    std::int32_t getCtrTime() const { return ctrTime; }
    std::int32_t getScoreValue() const { return score; }
    std::int32_t getLife() const { return life; }
    // The name of the installed mode ("Void", "Play" ...).
    std::string_view modeName() const { return m_modeName; }

protected:
    // hudType: one of MyPelmoHUD's types; withLives: the game counts lives (MAX_LIFE at each play).
    GameMgrFrame(std::string_view hudType, bool withLives);

    // The base's hook at the end of the allocation: buildScene, initFrame, initControl, pause, the shell's ready.
    void onGameReady() override;

    // Hooks of the game, each empty by default.
    virtual void buildScene() {}
    virtual void freeScene() {}
    virtual void initControl() {}
    virtual void freeControl() {}
    virtual void onPaused() {}
    virtual void onResumed() {}
    // Rebuilds the game's content for a new play (the frame's part of reset is done).
    virtual void onReset() {}
    // Runs at every tick before the pause test, paused or not.
    virtual void beforeTick() {}

    // lastTime = now, the ticker, the countdown reset, the Void mode.
    void initFrame();
    void freeFrame();
    // ctrTime = the record's play time; the HUD shows its seconds without ending the game.
    void resetCountdown();
    // One step of the countdown: time left less dt (never below 0), shown on the HUD, which ends the game at 0.
    void runCountdown(std::int32_t dt);
    // The record's play time in ms (30 s without a record).
    std::int32_t getTotalTime() const;

    // Installs a mode: its operation runs at every tick while not paused.
    void setMode(std::string_view name, std::function<void(std::int32_t)> operation);
    void setModeVoid();

    // The game's background, centred on the visible rectangle, as the first child of the game container.
    void addBackground(const std::string& assetId);
    // The HUD, or null.
    MyPelmoHUD* hud() const;
    pf::Runtime* runtime() const;
    std::int64_t now() const;

    // The ticker; disconnected before initFrame and after freeFrame.
    pf::Connection framer;
    // The installed mode.
    std::function<void(std::int32_t)> doFrame;
    std::int64_t lastTime = -1;
    bool isPause = false;
    std::int32_t ctrTime = 0;
    std::int32_t score = 0;
    std::int32_t life = 0;
    std::shared_ptr<AssetInstance> bg;

private:
    void onTick();
    void releaseBackground();

    std::string m_hudType;
    bool m_withLives;
    std::string_view m_modeName;
};
