#pragma once

#include "app/shell/datas/SavedDatas.hpp"
#include "app/shell/datas/SavedDatasPelmoGame.hpp"

#include <optional>
#include <string>
#include <string_view>

// A player profile (also the form of the global record): entries joined by ";", ":" between key and value. "char"
// holds the index of the profile's picture, "game1" to "game9" the text of each game's record.
class SavedDatasPelmoProfile : public SavedDatas {
public:
    static constexpr std::string_view DATA_FIELD_PROFILE_PERSONNAGE_I = "char";
    static constexpr std::string_view DATA_FIELD_PROFILE_GAME_RADIX = "game";

    explicit SavedDatasPelmoProfile(std::string_view text = {});

    std::optional<std::string> getCharIndex() const;
    void setCharIndex(std::string index);
    // The text of the game's record, or none.
    std::optional<std::string> getGameDatas(std::string_view gameId) const;
    void setGameDatas(std::string_view gameId, const SavedDatasPelmoGame& game);
    // Every game "1" to "9" holds exactly the most stars; a missing game holds none.
    bool hasAllBadges() const;
};
