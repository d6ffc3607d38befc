#include "app/shell/datas/SavedDatasStore.hpp"

#include "app/shell/GameShellPelmoConstants.hpp"
#include "framework/shell/MySystem.hpp"
#include "platform/core/Log.hpp"
#include "platform/store/LocalStore.hpp"

#include <cctype>
#include <set>
#include <string>

namespace {

constexpr std::string_view kLogTag = "saves";

bool beginsWithInteger(std::string_view key)
{
    if (!key.empty() && (key.front() == '-' || key.front() == '+')) {
        key.remove_prefix(1);
    }
    return !key.empty() && std::isdigit(static_cast<unsigned char>(key.front()));
}

} // namespace

SavedDatasStore::SavedDatasStore(pf::LocalStore& stores)
    : m_stores(stores)
{
}

std::shared_ptr<pf::StoreDatabase> SavedDatasStore::open() const
{
    auto opened = m_stores.open(GameShellPelmoConstants::SAVE_ID);
    return opened ? *opened : nullptr;
}

std::optional<SavedDatasPelmoProfile> SavedDatasStore::getSavedDatas(std::optional<std::string_view> id,
                                                                     bool create) const
{
    const std::string_view key = id.value_or(GameShellPelmoConstants::DATAS_GLOBAL_ID);
    std::optional<std::string> text;
    if (const auto held = m_unsaved.find(key); held != m_unsaved.end()) {
        text = held->second;
    } else if (const auto store = open()) {
        text = store->get(key);
    }
    if (!text && !create) {
        return std::nullopt;
    }
    return SavedDatasPelmoProfile(text.value_or(""));
}

bool SavedDatasStore::setSavedDatas(std::optional<std::string_view> id, const SavedDatas* record)
{
    const bool wasHolding = hasUnsavedRecords();
    const std::string key(id.value_or(GameShellPelmoConstants::DATAS_GLOBAL_ID));
    m_unsaved[key] = record ? std::optional<std::string>(record->getDatas()) : std::nullopt;
    return saveUnsaved(wasHolding);
}

bool SavedDatasStore::saveUnsaved(bool wasHolding)
{
    if (const auto store = open(); store && store->write(m_unsaved)) {
        if (wasHolding) {
            pf::log(pf::Level::Info, kLogTag,
                    std::to_string(m_unsaved.size()) + " records held in memory are now saved");
        }
        m_unsaved.clear();
        return true;
    }
    if (!wasHolding) {
        pf::log(pf::Level::Error, kLogTag,
                "progress not saved: held in memory for this session, and written at the next save that succeeds");
    }
    return false;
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

std::optional<std::vector<std::string>> SavedDatasStore::keys() const
{
    const auto store = open();
    auto stored = store ? store->keys() : std::nullopt;
    if (!stored) {
        return std::nullopt;
    }
    std::set<std::string> all(stored->begin(), stored->end());
    for (const auto& [key, text] : m_unsaved) {
        if (text) {
            all.insert(key);
        } else {
            all.erase(key);
        }
    }
    return std::vector<std::string>(all.begin(), all.end());
}

void SavedDatasStore::initProfiles()
{
    const auto all = keys();
    if (!all) {
        pf::log(pf::Level::Error, kLogTag, "the profiles cannot be listed; no first profile is made");
        return;
    }
    for (const std::string& key : *all) {
        if (beginsWithInteger(key)) {
            return;
        }
    }
    SavedDatasPelmoProfile first;
    first.setCharIndex("0");
    setSavedDatas("0", &first);
}
