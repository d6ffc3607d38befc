#pragma once

#include "app/shell/datas/SavedDatas.hpp"
#include "app/shell/datas/SavedDatasPelmoGame.hpp"
#include "app/shell/datas/SavedDatasPelmoProfile.hpp"
#include "platform/store/StoreDatabase.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {
class LocalStore;
} // namespace pf

// The shell's access to the local store "2013PelmoQuorvinGuide": the key "global" and one key per profile slot
// ("0", "1", ...). Records are copies: every read builds a new record from the stored text, every write replaces
// the whole text of one key and is on the disk before the call returns.
// When the store cannot be opened or written (the store says why in the log), the records written since are held
// in memory and read from there for the rest of the session; every later write tries the store again with all of
// them, in one transaction.
class SavedDatasStore {
public:
    explicit SavedDatasStore(pf::LocalStore& stores);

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
    // keys cannot be listed nothing is written, so a profile on the disk is never replaced blindly.
    void initProfiles();

    // Whether records are held in memory that are not on the disk yet.
    bool hasUnsavedRecords() const { return !m_unsaved.empty(); }

private:
    std::shared_ptr<pf::StoreDatabase> open() const;
    std::optional<std::vector<std::string>> keys() const;
    // Writes every held record; says once when records start to be held, and when they are saved at last.
    bool saveUnsaved(bool wasHolding);

    pf::LocalStore& m_stores;
    pf::StoreDatabase::Changes m_unsaved;
};
