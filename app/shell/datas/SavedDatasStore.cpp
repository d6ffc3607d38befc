/*
 * Keeps the session's copy of the saved records and brings it together with the store on disk.
 * Reads go through readFirst and the in-memory maps; writes first call comeBack, which reads a
 * newly opened store and finds places for records made without it, then put the change in memory
 * and try to write what is pending. m_records is the current view, m_unsaved the changes still
 * owed to the disk, and m_memoryOnly the players without a slot. Pending changes are retried by a
 * timer when there is a runtime.
 */
#include "app/shell/datas/SavedDatasStore.hpp"

#include "app/shell/GameShellPelmoConstants.hpp"
#include "framework/shell/MySystem.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/store/LocalStore.hpp"

#include <cctype>
#include <string>
#include <utility>

namespace {

constexpr std::string_view kLogTag = "saves";

// Looser than slotOf: "-1" and "2x" count here too, so such keys also stop initProfiles from
// making a first profile.
bool beginsWithInteger(std::string_view key)
{
    if (!key.empty() && (key.front() == '-' || key.front() == '+')) {
        key.remove_prefix(1);
    }
    return !key.empty() && std::isdigit(static_cast<unsigned char>(key.front()));
}

// The slot a key names: a whole number written as the app writes it.
std::optional<int> slotOf(std::string_view key)
{
    const auto slot = SavedDatas::leadingInt(key);
    // Comparing with the rewritten number refuses "01", "+1" and "1x", which would otherwise all
    // pass for slot 1.
    return slot && *slot >= 0 && std::to_string(*slot) == key ? slot : std::nullopt;
}

std::string playerName(const std::string& text)
{
    return "the player with picture " + SavedDatasPelmoProfile(text).getCharIndex().value_or("none");
}

} // namespace

SavedDatasStore::SavedDatasStore(pf::LocalStore& stores, pf::Runtime* runtime)
    : m_stores(stores)
    , m_runtime(runtime)
{
}

std::shared_ptr<pf::StoreDatabase> SavedDatasStore::open() const
{
    auto opened = m_stores.open(GameShellPelmoConstants::SAVE_ID);
    return opened ? *opened : nullptr;
}

void SavedDatasStore::readFirst() const
{
    // With changes pending, a plain read would replace m_records and hide them; merging is left to
    // comeBack. A failed read leaves m_hasRead false, so the next call tries again.
    if (m_hasRead || !m_unsaved.empty()) {
        return;
    }
    const auto store = open();
    if (auto stored = store ? store->readWhole() : std::nullopt) {
        m_records = std::move(*stored);
        m_readFrom = store;
        m_hasRead = true;
    }
}

SavedDatasStore::Moves SavedDatasStore::comeBack()
{
    const auto store = open();
    // The same database object means that its records are already in m_records, so there is
    // nothing to merge.
    if (!store || store == m_readFrom.lock()) {
        return {};
    }
    auto stored = store->readWhole();
    if (!stored) {
        return {};
    }
    // Copied before m_records and m_unsaved are replaced below. placeBlindRecords then puts back
    // into m_unsaved only what still needs writing.
    pf::StoreDatabase::Changes blind = m_unsaved;
    if (m_hasRead) {
        // Another file took the path: every record of the session is new to it.
        blind.clear();
        blind.insert(m_records.begin(), m_records.end());
    }
    m_records = std::move(*stored);
    m_readFrom = store;
    m_hasRead = true;
    m_unsaved.clear();
    return placeBlindRecords(blind);
}

SavedDatasStore::Moves SavedDatasStore::placeBlindRecords(const pf::StoreDatabase::Changes& blind)
{
    // Records whose key is free first, so that no moved player takes a slot the session holds.
    std::vector<std::pair<std::string, std::string>> taken;
    for (const auto& [key, text] : blind) {
        const auto stored = m_records.find(key);
        // A held deletion is dropped here, so the stored record stays. A text equal to the stored
        // one needs no write.
        if (!text || (stored != m_records.end() && stored->second == *text)) {
            continue;
        }
        // With session players in "0" and "1" and a different stored player in "0", "1" is kept
        // first and "0" then goes to "2". In a single pass "0" would take "1" and push that player
        // on to "2".
        if (stored == m_records.end()) {
            keep(key, *text);
        } else {
            taken.emplace_back(key, *text);
        }
    }
    Moves moves;
    for (const auto& [key, text] : taken) {
        if (key == GameShellPelmoConstants::DATAS_GLOBAL_ID) {
            mergeGlobal(m_records[key], text);
        } else if (const auto slot = slotOf(key)) {
            moves[*slot] = placePlayer(*slot, text);
        }
    }
    // Listeners are called once the records are all placed, so what they read back shows the final
    // slots.
    for (const auto& [from, to] : moves) {
        if (m_slotMoved) {
            m_slotMoved(from, to);
        }
    }
    return moves;
}

void SavedDatasStore::keep(const std::string& key, const std::string& text)
{
    m_records[key] = text;
    m_unsaved[key] = text;
}

int SavedDatasStore::placePlayer(int slot, const std::string& text)
{
    // Only m_records needs checking, because the numbers in m_memoryOnly start at NB_SLOTS.
    for (int free = 0; free < NB_SLOTS; ++free) {
        if (!m_records.contains(std::to_string(free))) {
            keep(std::to_string(free), text);
            pf::log(pf::Level::Warning, kLogTag,
                    playerName(text) + " made in slot " + std::to_string(slot) + " goes to slot " +
                        std::to_string(free) + ": the store came back with a player in slot " + std::to_string(slot));
            return free;
        }
    }
    int beyond = NB_SLOTS;
    // Both maps are searched, so the number cannot hide an existing record: the first player
    // without a slot gets 3 and the next 4, if those keys are unused.
    while (recordOf(std::to_string(beyond)) != nullptr) {
        ++beyond;
    }
    m_memoryOnly[std::to_string(beyond)] = text;
    pf::log(pf::Level::Error, kLogTag,
            playerName(text) + " made in slot " + std::to_string(slot) +
                " is not saved: the store came back with every slot taken; kept in memory for this session");
    return beyond;
}

void SavedDatasStore::mergeGlobal(const std::string& stored, const std::string& held)
{
    // A stored client id is never rewritten; the session's other entries go where the stored record has none.
    SavedDatasPelmoProfile merged(stored);
    merged.addMissingEntries(SavedDatasPelmoProfile(held));
    // getDatas sorts by key, so a stored text in another order also counts as changed and is
    // rewritten.
    if (merged.getDatas() != stored) {
        keep(std::string(GameShellPelmoConstants::DATAS_GLOBAL_ID), merged.getDatas());
    }
}

// Applies the moves of the current call only: with 0 moved to 2, "0" becomes "2" and "global"
// stays. Moves are not remembered, so whoever holds a slot number must follow onSlotMoved or later
// calls will reach the stored player.
std::string SavedDatasStore::resolved(std::string_view key, const Moves& moves) const
{
    const auto slot = slotOf(key);
    const auto moved = slot ? moves.find(*slot) : moves.end();
    return moved != moves.end() ? std::to_string(moved->second) : std::string(key);
}

const std::string* SavedDatasStore::recordOf(std::string_view key) const
{
    // as_const gives both pointers the same type, since m_records is mutable and would not be
    // const here. The pointer returned lasts only until the record is erased or its map replaced.
    for (const pf::StoreDatabase::Entries* records : {&m_memoryOnly, &std::as_const(m_records)}) {
        if (const auto found = records->find(key); found != records->end()) {
            return &found->second;
        }
    }
    return nullptr;
}

std::optional<SavedDatasPelmoProfile> SavedDatasStore::getSavedDatas(std::optional<std::string_view> id,
                                                                     bool create) const
{
    readFirst();
    const std::string* text = recordOf(id.value_or(GameShellPelmoConstants::DATAS_GLOBAL_ID));
    if (text == nullptr && !create) {
        return std::nullopt;
    }
    return SavedDatasPelmoProfile(text != nullptr ? *text : "");
}

bool SavedDatasStore::setSavedDatas(std::optional<std::string_view> id, const SavedDatas* record)
{
    // This must come before put: it reads the stored records before anything is written, and tells
    // where the player went if its slot was taken.
    const Moves moves = comeBack();
    return put(resolved(id.value_or(GameShellPelmoConstants::DATAS_GLOBAL_ID), moves), record);
}

bool SavedDatasStore::put(const std::string& key, const SavedDatas* record)
{
    // A player kept in memory only is updated there and never becomes pending, so the result is
    // false.
    auto& records = m_memoryOnly.contains(key) ? m_memoryOnly : m_records;
    if (record) {
        records[key] = record->getDatas();
    } else {
        records.erase(key);
    }
    if (&records == &m_memoryOnly) {
        return false;
    }
    // Taken before the new change is added; afterwards m_unsaved would never be empty and the
    // first failure would not be logged.
    const bool wasHolding = !m_unsaved.empty();
    m_unsaved[key] = record ? std::optional<std::string>(record->getDatas()) : std::nullopt;
    return saveUnsaved(wasHolding);
}

bool SavedDatasStore::saveUnsaved(bool wasHolding)
{
    // m_readFrom is set only after a whole read, so a store that has not been read gives null here
    // and is not written.
    const auto store = m_readFrom.lock();
    if (store && store->write(m_unsaved)) {
        if (wasHolding) {
            pf::log(pf::Level::Info, kLogTag,
                    std::to_string(m_unsaved.size()) + " records held in memory are now saved");
        }
        m_unsaved.clear();
        m_retry.disconnect();
        return true;
    }
    // Later failures stay silent, or the timer would log the same error at each try.
    if (!wasHolding) {
        pf::log(pf::Level::Error, kLogTag,
                "progress not saved: held in memory for this session, and written at the next save that succeeds");
    }
    retryLater();
    return false;
}

void SavedDatasStore::retryLater()
{
    // One timer is enough, since each try writes all pending changes together. Without a runtime
    // only later writes try again.
    if (m_runtime != nullptr && !m_retry.connected()) {
        m_retry = m_runtime->callEvery(RetryAfter, [this] { retry(); });
    }
}

void SavedDatasStore::retry()
{
    comeBack();
    // comeBack may have emptied m_unsaved, when the held records equal the stored ones. The timer
    // then stops, but only once the store has been read.
    if (!m_unsaved.empty()) {
        saveUnsaved(true);
    } else if (m_hasRead) {
        m_retry.disconnect();
    }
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
    // comeBack runs before recordOf because it may replace m_records, which would leave an earlier
    // pointer dangling.
    const std::string key = resolved(std::to_string(profileIndex), comeBack());
    const std::string* text = recordOf(key);
    if (text == nullptr) {
        MySystem::traceDebug("WARNING : SavedDatasStore::setGameSavedDatas : pas de profil " +
                             std::to_string(profileIndex) + " ; jeu " + std::string(gameId) + " non sauvé");
        return false;
    }
    // The profile is a parsed copy, so the game's other entries survive and put can overwrite the
    // text that it came from.
    SavedDatasPelmoProfile profile(*text);
    profile.setGameDatas(gameId, record);
    return put(key, &profile);
}

void SavedDatasStore::initProfiles()
{
    comeBack();
    // An unread store may hold profiles, so an empty m_records proves nothing yet.
    if (!m_hasRead) {
        pf::log(pf::Level::Error, kLogTag, "the profiles cannot be listed; no first profile is made");
        retryLater();
        return;
    }
    for (const auto& [key, text] : m_records) {
        if (beginsWithInteger(key)) {
            return;
        }
    }
    SavedDatasPelmoProfile first;
    first.setCharIndex("0");
    put("0", &first);
}
