#pragma once

#include <memory>
#include <string>
#include <string_view>

class IGameMgr;
class IMyHUD;
class MyScore;
class SavedDatasPelmoGame;

// What a running game and its HUD see of the shell.
class IGameShell {
public:
    virtual ~IGameShell() = default;

    // The game's assets and pictures are prepared.
    virtual void onGameReady() = 0;
    // The player leaves the game (the HUD's menu button).
    virtual void onGameAborted() = 0;
    // The play has ended (time or lives at 0). No score means the shell builds it from the HUD.
    virtual void onGameover(std::shared_ptr<MyScore> score = nullptr,
                            std::shared_ptr<SavedDatasPelmoGame> record = nullptr) = 0;
    // Creates the one HUD of the type; a second active HUD is an error.
    virtual std::shared_ptr<IMyHUD> enableGameHUD(std::string_view type) = 0;
    // Null when none.
    virtual std::shared_ptr<IMyHUD> getCurGameHUD() const = 0;
    virtual std::shared_ptr<IGameMgr> getCurGame() const = 0;
    // The id of the mission chosen last.
    virtual const std::string& gameId() const = 0;
    // Puts the game's record into the current profile and stores it at once.
    virtual void setGameSavedDatas(std::string_view gameId, const SavedDatasPelmoGame& record) = 0;
    // Shows the in-game help over the paused game.
    virtual void openInGameHelp(bool fromBackground = false) = 0;

    // What a game does with its record when it is destroyed: hands it to the shell, with a warning when there is
    // no shell to keep it. Nothing without a record.
    static void saveGameRecord(IGameShell* shell, std::string_view gameId, const SavedDatasPelmoGame* record);
};
