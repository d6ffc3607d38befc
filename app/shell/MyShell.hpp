#pragma once

#include "app/shell/GameShellPelmo.hpp"
#include "app/shell/datas/SavedDatasPelmoGame.hpp"
#include "app/shell/datas/SavedDatasPelmoProfile.hpp"

#include <optional>
#include <string_view>
#include <vector>

// The shell the app creates: which screen follows which, what the shell does at the ready and end of particular
// screens, the back and menu keys, the profile snapshot for the game menu, freeing the game menu's assets while a
// game runs, and the game's life cycle around the screens: the pre-game help, the start (also in the background),
// the in-game help, abort, game over, play again and leaving. Without a game for the mission the help still
// shows, and play leads back to the game menu.
class MyShell : public GameShellPelmo {
public:
    static constexpr std::string_view ASSET_GROUP_MIN = "mini";
    static constexpr std::string_view ASSET_GROUP_MAIN = "main";
    static constexpr std::string_view ASSET_GROUP_GUI = "GameMenu";

    using GameShellPelmo::GameShellPelmo;

    void onScreenClose(MyScreen& screen, MyScreenPtr next = nullptr) override;
    void onScreenReady(MyScreen& screen) override;
    void onScreenEnd(MyScreen& screen) override;
    // Only the back and menu keys: their default action and delivery stop here. The splash quits the app;
    // otherwise, while input is unlocked, the current screen takes the key.
    void onBrowseBack(pf::KeyEvent& event) override;
    void onBrowseDeactivate() override;

    // Starts the pre-game help, whose ready notice was held back; ignored while the play-again black screen is
    // current (the game reports ready again during its reset). Any other screen, or a help already ready, is left
    // as it is, with a warning in the log.
    void onGameReady() override;
    // Back to the game menu behind a black screen; the game is killed when that screen is shown.
    void onGameAborted() override;
    // The score (given, the game's, or built from the HUD), the record raised and stored, then the game-over
    // screen over the paused game. A report while a screen is current or no play runs is ignored.
    void onGameover(std::shared_ptr<MyScore> score = nullptr,
                    std::shared_ptr<SavedDatasPelmoGame> record = nullptr) override;
    // Locks input, shows the in-game help (at once from the background) and pauses the game and the HUD. Ignored
    // while a screen is current.
    void openInGameHelp(bool fromBackground = false) override;

    bool getIsCurGameStarted() const { return isCurGameStarted; }
    bool getIsCurGameWaitReactivateToStart() const { return isCurGameWaitReactivateToStart; }

    // The screen the host is handed when closing closes naming named, with the routing's side effects (profile
    // taken, mission recorded, a game-over screen still closing destroyed).
    MyScreenPtr routeNextScreen(MyScreen& closing, MyScreenPtr named);

    // A new record from the snapshot's entry for that game (empty when it has none).
    SavedDatasPelmoGame getTmpGameSavedDatas(std::string_view gameId) const;
    // Takes the snapshot again from the store.
    void updateTmpProfile();
    const std::optional<SavedDatasPelmoProfile>& getTmpProfile() const { return tmpProfile; }

protected:
    // In the background: the in-game help instead, and the start waits for its end. Otherwise the game's
    // analytics page, its music, then the HUD and the game run. Without a game: back to the game menu.
    void startGame() override;
    // Frees the running game's tutorial (the mission's when there is no game), clears the game flags (also when
    // the game is left from the in-game help), then the base step.
    void killGame() override;

    std::vector<PatternAsset> getAssetsMiniPatterns() const override;
    std::vector<PatternAsset> getAssetsPatterns() const override;
    void onShellReadyMini() override;
    void onShellReady() override;

    void flushGUIMemory();
    void initGUIMemory();
    void onGUIMemoryLoaded(RundelLoader& loader);
    void onGUIMemoryMallocEnd();
    std::vector<PatternAsset> getGUIMemoryPatterns() const;

    std::optional<SavedDatasPelmoProfile> tmpProfile;
    bool isCurGameStarted = false;
    bool isCurGameWaitReactivateToStart = false;
};
