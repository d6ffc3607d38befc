#include "app/shell/GameShellPelmo.hpp"

#include "framework/shell/MySystem.hpp"

GameShellPelmo* GameShellPelmo::current = nullptr;

GameShellPelmo::GameShellPelmo(pf::Runtime& runtime, pf::LocalStore& stores)
    : GameShell(runtime)
    , m_store(stores)
{
    current = this;
}

GameShellPelmo::~GameShellPelmo()
{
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

void GameShellPelmo::startGameMusic()
{
    MySystem::traceDebug("INFO : GameShellPelmo::startGameMusic : aucun jeu");
}
