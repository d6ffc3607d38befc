#pragma once

#include "app/shell/GameShellPelmo.hpp"
#include "app/shell/datas/SavedDatasPelmoGame.hpp"
#include "app/shell/datas/SavedDatasPelmoProfile.hpp"

#include <optional>
#include <string_view>
#include <vector>

// The shell the app creates: which screen follows which, what the shell does at the ready and end of particular
// screens, the back and menu keys, the profile snapshot for the game menu, and freeing the game menu's assets
// while a game runs.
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

    // The screen the host is handed when closing closes naming named, with the routing's side effects (profile
    // taken, mission recorded, a game-over screen still closing destroyed).
    MyScreenPtr routeNextScreen(MyScreen& closing, MyScreenPtr named);

    // A new record from the snapshot's entry for that game (empty when it has none).
    SavedDatasPelmoGame getTmpGameSavedDatas(std::string_view gameId) const;
    // Takes the snapshot again from the store.
    void updateTmpProfile();
    const std::optional<SavedDatasPelmoProfile>& getTmpProfile() const { return tmpProfile; }

protected:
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
