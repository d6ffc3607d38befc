#pragma once

#include "app/shell/GameShell.hpp"
#include "app/shell/GameShellPelmoConstants.hpp"
#include "app/shell/datas/SavedDatasStore.hpp"

#include <string>
#include <string_view>

namespace pf {
class LocalStore;
}

// This app's shell: its constants, the local store and the current profile, and the id of the mission chosen
// last. The newest instance is the one getInstance answers.
class GameShellPelmo : public GameShell, public GameShellPelmoConstants {
public:
    static constexpr std::string_view PROFILE_PICTO_ASSET_RADIX = "main_profile_picto_";
    static constexpr std::string_view TUTO_ASSET_RADIX = "tuto";
    static constexpr std::string_view BONUS_GAME_ID = "9";
    static constexpr std::string_view TXT_MISSION_RADIX = "mission_";
    static constexpr int MAX_LIFE = 5;
    static constexpr int SCORE_STEP1 = 1;
    static constexpr int SCORE_STEP2 = 1600;
    static constexpr int SCORE_STEP3 = 2500;
    static constexpr std::string_view MUSIC_01 = "Musique1.mp3";
    static constexpr std::string_view MUSIC_02 = "Musique2.mp3";
    static constexpr std::string_view MUSIC_03 = "Musique3.mp3";
    static constexpr std::string_view MUSIC_04 = "Musique4.mp3";
    static constexpr std::string_view JINGLE_LOSE = "JinglePerdu.mp3";
    static constexpr std::string_view JINGLE_WIN = "JingleGagne.mp3";
    static constexpr std::string_view SFX_HURT = "PelApp05_B03_Vie.mp3";
    static constexpr std::string_view SFX_POINT = "PelApp05_B02_Point.mp3";
    static constexpr std::string_view SFX_BADGE = "PelApp05_B01_Badge.mp3";
    static constexpr std::string_view SFX_JEU = "PelApp05_B00_Jeu.mp3";
    static constexpr std::string_view SFX_TIC_TAC = "TicTacShort.mp3";

    GameShellPelmo(pf::Runtime& runtime, pf::LocalStore& stores);
    ~GameShellPelmo() override;

    // The newest shell, or null.
    static GameShellPelmo* getInstance() { return current; }

    std::optional<SavedDatasPelmoProfile> getSavedDatas(std::optional<std::string_view> id = std::nullopt,
                                                        bool create = false) override;
    void setSavedDatas(std::optional<std::string_view> id, const SavedDatas* record) override;

    // The current profile as stored, or none.
    std::optional<SavedDatasPelmoProfile> getCurProfileSavedDatas() const;
    // The current profile's record of a game (empty when it has none).
    SavedDatasPelmoGame getGameSavedDatas(std::string_view gameId) const;
    // Puts the game's record into the current profile and stores it at once.
    void setGameSavedDatas(std::string_view gameId, const SavedDatasPelmoGame& record);
    // Creates profile "0" when the store holds no profile.
    void initProfiles();

    SavedDatasStore& savedDatasStore() { return m_store; }
    int getProfileIndex() const { return profileIndex; }
    const std::string& gameId() const { return _gameId; }

    // Shows the in-game help over the paused game (the HUD's help button, the back key during play, the background).
    virtual void openInGameHelp(bool /*fromBackground*/ = false) {}

protected:
    virtual void startGameMusic();

    int profileIndex = 0;
    std::string _gameId;

private:
    static GameShellPelmo* current;
    SavedDatasStore m_store;
};
