#pragma once

#include "app/shell/datas/SavedDatas.hpp"
#include "app/shell/datas/SavedDatasPelmoGame.hpp"
#include "app/shell/datas/SavedDatasPelmoProfile.hpp"
#include "platform/core/Connection.hpp"
#include "platform/core/Duration.hpp"
#include "platform/store/StoreDatabase.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pf {
class LocalStore;
class Runtime;
} // namespace pf

// The shell's access to the local store "2013PelmoQuorvinGuide": the key "global" and one key per profile slot
// ("0", "1", ...). The store is read whole once, and reads are served from the session's records from then on;
// every write replaces the whole text of one key and is on the disk before the call returns.
// Nothing is written over the store before it has been read whole. When the store cannot be read or written (the
// store says why in the log), the records written since are held in memory, and tried again at every later write
// and, with a runtime, every RetryAfter. When the store comes back it is read first: a stored record the session
// has not read is never written over. A stored client id stays; a player made this session on a slot that holds a
// stored player goes to the first free slot, or, with none free, stays in memory for the session.
class SavedDatasStore {
public:
    static constexpr pf::Duration RetryAfter = std::chrono::seconds(2);
    // The slots the player choice shows, "0" to NB_SLOTS - 1.
    static constexpr int NB_SLOTS = 3;
    // A player of this session moved from one slot to another.
    using SlotMoved = std::function<void(int from, int to)>;

    explicit SavedDatasStore(pf::LocalStore& stores, pf::Runtime* runtime = nullptr);

    // No id means "global". The record of the key when it holds a text, or an empty one when create is set;
    // otherwise none. Never writes.
    std::optional<SavedDatasPelmoProfile> getSavedDatas(std::optional<std::string_view> id = std::nullopt,
                                                        bool create = false) const;
    // No id means "global". Stores the record's text, or deletes the key when record is null. Returns whether the
    // change is on the disk; when it is not, it is held in memory.
    bool setSavedDatas(std::optional<std::string_view> id, const SavedDatas* record);

    // The profile of that slot, or none.
    std::optional<SavedDatasPelmoProfile> getCurProfileSavedDatas(int profileIndex) const;
    // The record of a game in that slot's profile; empty when the game or the profile has none.
    SavedDatasPelmoGame getGameSavedDatas(int profileIndex, std::string_view gameId) const;
    // Reads that slot's profile again, puts the game's record in it and writes it back. With no profile in the
    // slot nothing is written (a warning trace).
    bool setGameSavedDatas(int profileIndex, std::string_view gameId, const SavedDatasPelmoGame& record);

    // When no key of the store begins with an integer, writes slot "0" as a profile whose "char" is "0". While the
    // store cannot be read nothing is written, so a profile on the disk is never replaced blindly.
    void initProfiles();

    // Called when the store comes back and a player of this session leaves its slot.
    void onSlotMoved(SlotMoved moved) { m_slotMoved = std::move(moved); }

    // Whether records are held in memory that are not on the disk yet.
    bool hasUnsavedRecords() const { return !m_unsaved.empty() || !m_memoryOnly.empty(); }

private:
    using Moves = std::map<int, int>;

    std::shared_ptr<pf::StoreDatabase> open() const;
    // Reads the store when nothing has been read or held yet.
    void readFirst() const;
    // When the store opens on a file the session has not read, reads it whole and places the session's records
    // beside the stored ones. Returns the players moved.
    Moves comeBack();
    Moves placeBlindRecords(const pf::StoreDatabase::Changes& blind);
    void keep(const std::string& key, const std::string& text);
    int placePlayer(int slot, const std::string& text);
    void mergeGlobal(const std::string& stored, const std::string& held);
    // The session's text of the key, or null.
    const std::string* recordOf(std::string_view key) const;
    std::string resolved(std::string_view key, const Moves& moves) const;
    bool put(const std::string& key, const SavedDatas* record);
    // Writes every held record; says once when records start to be held, and when they are saved at last.
    bool saveUnsaved(bool wasHolding);
    void retryLater();
    void retry();

    pf::LocalStore& m_stores;
    pf::Runtime* m_runtime;
    SlotMoved m_slotMoved;
    // The database the session's records were read from; expired when none was.
    mutable std::weak_ptr<pf::StoreDatabase> m_readFrom;
    mutable bool m_hasRead = false;
    // The session's records: the stored ones with the session's changes.
    mutable pf::StoreDatabase::Entries m_records;
    pf::StoreDatabase::Changes m_unsaved;
    // Players that found no free slot, by slots beyond those shown: kept for the session only.
    pf::StoreDatabase::Entries m_memoryOnly;
    pf::Connection m_retry;
};
