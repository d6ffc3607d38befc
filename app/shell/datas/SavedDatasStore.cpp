#include "app/shell/datas/SavedDatasStore.hpp"

#include "app/shell/GameShellPelmoConstants.hpp"
#include "framework/shell/MySystem.hpp"
#include "platform/store/LocalStore.hpp"

#include <cctype>
#include <string>

SavedDatasStore::SavedDatasStore(pf::LocalStore& stores)
    : m_stores(stores)
{
}

std::shared_ptr<pf::StoreDatabase> SavedDatasStore::open(const char* caller) const
{
    auto opened = m_stores.open(GameShellPelmoConstants::SAVE_ID);
    if (!opened) {
        MySystem::traceDebug(std::string("ERROR : SavedDatasStore::") + caller + " : " + opened.error());
        return nullptr;
    }
    return *opened;
}

std::optional<SavedDatasPelmoProfile> SavedDatasStore::getSavedDatas(std::optional<std::string_view> id,
                                                                     bool create) const
{
    const auto store = open("getSavedDatas");
    const auto text = store ? store->get(id.value_or(GameShellPelmoConstants::DATAS_GLOBAL_ID)) : std::nullopt;
    if (!text && !create) {
        return std::nullopt;
    }
    return SavedDatasPelmoProfile(text.value_or(""));
}

bool SavedDatasStore::setSavedDatas(std::optional<std::string_view> id, const SavedDatas* record)
{
    const auto store = open("setSavedDatas");
    if (!store) {
        return false;
    }
    const std::string_view key = id.value_or(GameShellPelmoConstants::DATAS_GLOBAL_ID);
    const bool written = record ? store->set(key, record->getDatas()) : store->remove(key);
    if (!written) {
        MySystem::traceDebug("ERROR : SavedDatasStore::setSavedDatas : écriture perdue pour " + std::string(key));
    }
    return written;
}

std::optional<SavedDatasPelmoProfile> SavedDatasStore::getCurProfileSavedDatas(int profileIndex) const
{
    return getSavedDatas(std::to_string(profileIndex));
}

SavedDatasPelmoGame SavedDatasStore::getGameSavedDatas(int profileIndex, std::string_view gameId) const
{
    const auto profile = getCurProfileSavedDatas(profileIndex);
    return SavedDatasPelmoGame(profile ? profile->getGameDatas(gameId).value_or("") : "");
}

bool SavedDatasStore::setGameSavedDatas(int profileIndex, std::string_view gameId, const SavedDatasPelmoGame& record)
{
    auto profile = getCurProfileSavedDatas(profileIndex);
    if (!profile) {
        MySystem::traceDebug("WARNING : SavedDatasStore::setGameSavedDatas : pas de profil " +
                             std::to_string(profileIndex) + " ; jeu " + std::string(gameId) + " non sauvé");
        return false;
    }
    profile->setGameDatas(gameId, record);
    return setSavedDatas(std::to_string(profileIndex), &*profile);
}

void SavedDatasStore::initProfiles()
{
    const auto store = open("initProfiles");
    if (!store) {
        return;
    }
    for (std::string_view key : store->keys()) {
        if (!key.empty() && (key.front() == '-' || key.front() == '+')) {
            key.remove_prefix(1);
        }
        if (!key.empty() && std::isdigit(static_cast<unsigned char>(key.front()))) {
            return;
        }
    }
    SavedDatasPelmoProfile first;
    first.setCharIndex("0");
    setSavedDatas("0", &first);
}
