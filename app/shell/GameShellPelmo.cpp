/*
 * Ties the running game to the current profile and to the mission id. Record calls go to m_store
 * with profileIndex, while the Games table maps an id to its factory, music and page. _gameId must
 * be set before a launch, because the factory, the music, the star cap and the stored result all
 * depend on it. At the end of a play, getDefaultScore turns the HUD's counters into a score, and
 * manageEndGameSavedDatas merges that into the record.
 */
#include "app/shell/GameShellPelmo.hpp"

#include "app/game/IGameMgr.hpp"
#include "app/game/game1/GameMgrTaupe.hpp"
#include "app/game/game2/GameMgrPropulsion.hpp"
#include "app/game/game3/GameMgrPuzzle.hpp"
#include "app/game/game4/GameMgrAiguillage.hpp"
#include "app/game/game5/GameMgrDifference.hpp"
#include "app/game/game6/GameMgrAimants.hpp"
#include "app/game/game7/GameMgrTri.hpp"
#include "app/game/game8/GameMgrMemoire.hpp"
#include "app/game/game9/GameMgrBataille.hpp"
#include "app/game/hud/MyPelmoHUD.hpp"
#include "app/shell/score/MyScorePelmo.hpp"
#include "framework/shell/MySystem.hpp"
#include "toolkit/soundManager.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

GameShellPelmo* GameShellPelmo::current = nullptr;

GameShellPelmo::GameShellPelmo(pf::Runtime& runtime, pf::LocalStore& stores)
    : GameShell(runtime)
    , m_store(stores, &runtime)
{
    current = this;
    // Keeps the current profile selected when the store renumbers it: with profileIndex 2, a move
    // from 2 to 1 makes it 1, and moves of other slots leave it alone.
    m_store.onSlotMoved([this](int from, int to) {
        if (profileIndex == from) {
            profileIndex = to;
        }
    });
}

GameShellPelmo::~GameShellPelmo()
{
    // Has to run here, while m_store still exists; the base destructor runs after the members of
    // this class are gone.
    releaseGameAndHUD();
    // An older shell destroyed after a newer one was made must leave the newer one's pointer in
    // place.
    if (current == this) {
        current = nullptr;
    }
}

std::optional<SavedDatasPelmoProfile> GameShellPelmo::getSavedDatas(std::optional<std::string_view> id, bool create)
{
    return m_store.getSavedDatas(id, create);
}

void GameShellPelmo::setSavedDatas(std::optional<std::string_view> id, const SavedDatas* record)
{
    m_store.setSavedDatas(id, record);
}

std::optional<SavedDatasPelmoProfile> GameShellPelmo::getCurProfileSavedDatas() const
{
    return m_store.getCurProfileSavedDatas(profileIndex);
}

SavedDatasPelmoGame GameShellPelmo::getGameSavedDatas(std::string_view gameId) const
{
    return m_store.getGameSavedDatas(profileIndex, gameId);
}

void GameShellPelmo::setGameSavedDatas(std::string_view gameId, const SavedDatasPelmoGame& record)
{
    m_store.setGameSavedDatas(profileIndex, gameId, record);
}

void GameShellPelmo::initProfiles()
{
    m_store.initProfiles();
}

namespace {

// Gives each game class a plain function of the same signature, so that the table can hold its
// address.
template <typename Game>
std::shared_ptr<IGameMgr> make()
{
    return std::make_shared<Game>();
}

struct GameEntry {
    std::string_view id;
    std::string_view music;
    std::string_view page;
    std::shared_ptr<IGameMgr> (*create)();
};

// Ids must be unique, as findGame returns the first match. A new mission needs its row here to get
// a game, music and a page.
constexpr GameEntry Games[] = {
    {"1", GameShellPelmo::MUSIC_03, "jeu1_taupe", make<GameMgrTaupe>},
    {"2", GameShellPelmo::MUSIC_01, "jeu2_propulsion", make<GameMgrPropulsion>},
    {"3", GameShellPelmo::MUSIC_04, "jeu3_puzzle", make<GameMgrPuzzle>},
    {"4", GameShellPelmo::MUSIC_01, "jeu4_aiguillage", make<GameMgrAiguillage>},
    {"5", GameShellPelmo::MUSIC_04, "jeu5_differences", make<GameMgrDifference>},
    {"6", GameShellPelmo::MUSIC_03, "jeu6_aimants", make<GameMgrAimants>},
    {"7", GameShellPelmo::MUSIC_04, "jeu7_tri", make<GameMgrTri>},
    {"8", GameShellPelmo::MUSIC_03, "jeu8_memoire", make<GameMgrMemoire>},
    {"9", GameShellPelmo::MUSIC_01, "jeu9_bataille", make<GameMgrBataille>},
};

const GameEntry* findGame(std::string_view id)
{
    for (const auto& entry : Games) {
        if (entry.id == id) {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace

std::optional<std::string_view> GameShellPelmo::gameMusic(std::string_view gameId)
{
    const auto* entry = findGame(gameId);
    return entry ? std::optional(entry->music) : std::nullopt;
}

std::optional<std::string_view> GameShellPelmo::gameStatPage(std::string_view gameId)
{
    const auto* entry = findGame(gameId);
    return entry ? std::optional(entry->page) : std::nullopt;
}

std::shared_ptr<IMyHUD> GameShellPelmo::enableGameHUD(std::string_view type)
{
    // Replacing the pointer would drop a HUD that was never destroyed, so the old one must be
    // killed first.
    if (curHUD) {
        throw std::logic_error("ERROR : GameShellPelmo::enableGameHUD : un HUD est déjà actif");
    }
    auto hud = std::make_shared<MyPelmoHUD>();
    // Set before init, so that a call to getCurGameHUD from there already finds the HUD.
    curHUD = hud;
    hud->init(*this, myHUDContainer, type);
    return hud;
}

std::shared_ptr<SavedDatasPelmoGame> GameShellPelmo::getCurGameSavedDatas()
{
    return std::make_shared<SavedDatasPelmoGame>(getGameSavedDatas(curGame ? curGame->gameId() : _gameId));
}

std::shared_ptr<IGameMgr> GameShellPelmo::createGame(std::string_view gameId)
{
    const auto* entry = findGame(gameId);
    return entry ? entry->create() : nullptr;
}

std::shared_ptr<IGameMgr> GameShellPelmo::getGameInstance()
{
    return createGame(_gameId);
}

void GameShellPelmo::startGameMusic()
{
    const auto music = gameMusic(_gameId);
    if (!music) {
        MySystem::traceDebug("WARNING : GameShellPelmo::startGameMusic : pas de musique pour le jeu " + _gameId);
        return;
    }
    soundManager::getInstance().playMusic(std::string(*music));
}

int GameShellPelmo::getStarCap() const
{
    // Limits a play to one star above the stored count, however many points it made.
    return std::min(getGameSavedDatas(_gameId).getNbStars() + 1, MAX_GAME_STARS);
}

std::shared_ptr<MyScorePelmo> GameShellPelmo::getDefaultScore(const std::shared_ptr<SavedDatasPelmoGame>&)
{
    const int maxStar = getStarCap();
    const auto hud = std::dynamic_pointer_cast<MyPelmoHUD>(curHUD);
    // A missing HUD counts as -1, which the maximum turns into 0, as it does a negative counter.
    int points = std::max(0, hud ? hud->getScoreCtr() : -1);
    // Lives add points just to a play that scored: 0 points with 3 lives left stays 0 and so below
    // SCORE_STEP1, which is 1.
    if (points > 0 && hud) {
        points += std::max(0, hud->getLifeCtr() * SCORE_PER_LIFE);
    }
    return std::make_shared<MyScorePelmo>(points, SCORE_STEP1, SCORE_STEP2, SCORE_STEP3, maxStar);
}

bool GameShellPelmo::manageEndGameSavedDatas(const MyScorePelmo& score, SavedDatasPelmoGame& record)
{
    // An infinite or NaN score counts as 0, a negative one too; 12.5 rounds to 13.
    const double points = std::isfinite(score.score()) ? std::max(0.0, std::round(score.score())) : 0.0;
    const int best = record.getBestScore();
    bool newBest = false;
    bool changed = false;
    if (points > best) {
        changed = true;
        // A first score is stored without being called a new best: from 0 to 1700 gives false,
        // from 1700 to 1800 true, unless a star is won below.
        newBest = best > 0;
        // Limited while still a double, so that the cast to int cannot overflow.
        record.setBestScore(static_cast<int>(std::min<double>(points, SavedDatasPelmoGame::MAX_BEST_SCORE)));
    }
    const int stars = score.getScoreStars();
    // Stars are compared apart from points, so the stored count never falls; a new star takes
    // precedence over the new best in the result.
    if (stars > record.getNbStars()) {
        record.setNbStars(stars);
        changed = true;
        newBest = false;
    }
    // The caller's record has been changed in place; a play that beat nothing causes no write.
    if (changed) {
        setGameSavedDatas(_gameId, record);
    }
    return newBest;
}
