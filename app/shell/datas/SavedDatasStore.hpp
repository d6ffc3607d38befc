#pragma once

#include "app/shell/datas/SavedDatas.hpp"
#include "app/shell/datas/SavedDatasPelmoGame.hpp"
#include "app/shell/datas/SavedDatasPelmoProfile.hpp"

#include <memory>
#include <optional>
#include <string_view>

namespace pf {
class LocalStore;
class StoreDatabase;
} // namespace pf

// The shell's access to the local store "2013PelmoQuorvinGuide": the key "global" and one key per profile slot
// ("0", "1", ...). Records are copies: every read builds a new record from the stored text, every write replaces
// the whole text of one key and is on the disk before the call returns. A store that cannot be opened reads as
// empty and takes no writes (an error trace each time).
class SavedDatasStore {
public:
    explicit SavedDatasStore(pf::LocalStore& stores);

    // No id means "global". The record of the key when it holds a text, or an empty one when create is set;
    // otherwise none. Never writes.
    std::optional<SavedDatasPelmoProfile> getSavedDatas(std::optional<std::string_view> id = std::nullopt,
                                                        bool create = false) const;
    // No id means "global". Stores the record's text, or deletes the key when record is null. Returns whether the
    // change is on the disk.
    bool setSavedDatas(std::optional<std::string_view> id, const SavedDatas* record);

    // The profile of that slot, or none.
    std::optional<SavedDatasPelmoProfile> getCurProfileSavedDatas(int profileIndex) const;
    // The record of a game in that slot's profile; empty when the game or the profile has none.
    SavedDatasPelmoGame getGameSavedDatas(int profileIndex, std::string_view gameId) const;
    // Reads that slot's profile again, puts the game's record in it and writes it back. With no profile in the
    // slot nothing is written (a warning trace).
    bool setGameSavedDatas(int profileIndex, std::string_view gameId, const SavedDatasPelmoGame& record);

    // When no key of the store begins with an integer, writes slot "0" as a profile whose "char" is "0".
    void initProfiles();

private:
    std::shared_ptr<pf::StoreDatabase> open(const char* caller) const;

    pf::LocalStore& m_stores;
};
