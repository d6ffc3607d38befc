#pragma once

#include "app/shell/GameShell.hpp"
#include "app/shell/GameShellPelmoConstants.hpp"
#include "app/shell/datas/SavedDatasStore.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class MyScorePelmo;

namespace pf {
class LocalStore;
}

// This app's shell: its constants, the local store and the current profile, the id of the mission chosen last,
// the HUD's creation, the music and analytics page of each game, and the score and record at the end of a play.
// The newest instance is the one getInstance answers.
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
    void setGameSavedDatas(std::string_view gameId, const SavedDatasPelmoGame& record) override;
    // Creates profile "0" when the store holds no profile.
    void initProfiles();

    SavedDatasStore& savedDatasStore() { return m_store; }
    int getProfileIndex() const { return profileIndex; }
    const std::string& gameId() const override { return _gameId; }

    // Shows the in-game help over the paused game (the HUD's help button, the back key during play, the background).
    void openInGameHelp(bool /*fromBackground*/ = false) override {}

    // Makes the one HUD of the type in the HUD layer and initialises it; throws std::logic_error while a HUD is
    // active.
    std::shared_ptr<IMyHUD> enableGameHUD(std::string_view type) override;

    // The music and the analytics page of a game id, or none for an id that is no mission.
    static std::optional<std::string_view> gameMusic(std::string_view gameId);
    static std::optional<std::string_view> gameStatPage(std::string_view gameId);
    // A new game manager of the mission, or none for an id that names no mission.
    static std::shared_ptr<IGameMgr> createGame(std::string_view gameId);

protected:
    // A new record from the current profile's entry for the running game (the mission chosen last without one).
    std::shared_ptr<SavedDatasPelmoGame> getCurGameSavedDatas() override;
    // A new game of the mission chosen last; none for an id that names no mission.
    std::shared_ptr<IGameMgr> getGameInstance() override;
    // Plays the music of the mission chosen last; the same music again changes nothing.
    virtual void startGameMusic();
    // The most stars a play may earn: one more than the current profile holds for the mission, at most
    // MAX_GAME_STARS.
    int getStarCap() const;
    // The play's score from the HUD: its score counter (0 without one), plus SCORE_PER_LIFE per life left when
    // above 0, graded with the star cap of one star more than the stored record holds. The record is not read.
    virtual std::shared_ptr<MyScorePelmo> getDefaultScore(const std::shared_ptr<SavedDatasPelmoGame>& record);
    // Raises the record's best score and stars where the play beat them and stores it when either rose. True
    // only when an earlier best above 0 was beaten without a new star.
    virtual bool manageEndGameSavedDatas(const MyScorePelmo& score, SavedDatasPelmoGame& record);

    int profileIndex = 0;
    std::string _gameId;

private:
    static GameShellPelmo* current;
    SavedDatasStore m_store;
};
