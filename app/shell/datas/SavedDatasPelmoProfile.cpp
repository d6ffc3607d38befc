/*
 * Stores a profile as a record whose values may themselves be game records, as in
 * "char:0;game1:bestScore=120#stars=2". The two levels use different separators, so the outer
 * parse leaves the inner text whole; since nothing is escaped, a game's keys and values must not
 * contain ";" or ":". Changing a SavedDatasPelmoGame has no effect here until setGameDatas is
 * called with it.
 */
#include "app/shell/datas/SavedDatasPelmoProfile.hpp"

#include "app/shell/GameShellPelmoConstants.hpp"

SavedDatasPelmoProfile::SavedDatasPelmoProfile(std::string_view text)
    : SavedDatas(text, ";", ":")
{
}

std::optional<std::string> SavedDatasPelmoProfile::getCharIndex() const
{
    return getKeyValue(DATA_FIELD_PROFILE_PERSONNAGE_I);
}

void SavedDatasPelmoProfile::setCharIndex(std::string index)
{
    setKeyValue(std::string(DATA_FIELD_PROFILE_PERSONNAGE_I), std::move(index));
}

std::optional<std::string> SavedDatasPelmoProfile::getGameDatas(std::string_view gameId) const
{
    return getKeyValue(std::string(DATA_FIELD_PROFILE_GAME_RADIX) + std::string(gameId));
}

void SavedDatasPelmoProfile::setGameDatas(std::string_view gameId, const SavedDatasPelmoGame& game)
{
    setKeyValue(std::string(DATA_FIELD_PROFILE_GAME_RADIX) + std::string(gameId), game.getDatas());
}

bool SavedDatasPelmoProfile::hasAllBadges() const
{
    for (int game = 1; game <= GameShellPelmoConstants::NB_GAMES; ++game) {
        const SavedDatasPelmoGame record(getGameDatas(std::to_string(game)).value_or(""));
        // The record's constructor has already clamped the stars, so a stored count above the
        // maximum passes as the maximum.
        if (record.getNbStars() != GameShellPelmoConstants::MAX_GAME_STARS) {
            return false;
        }
    }
    return true;
}
