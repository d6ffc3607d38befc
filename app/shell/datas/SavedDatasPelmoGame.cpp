/*
 * Wraps the generic key and value record with typed access to one game's progress. Values are
 * checked once, when the constructor has parsed the text; the setters afterwards store what they
 * are given. Stars are repaired into their range, while the other checked numbers are removed when
 * unfit, so their readers see a missing key. The length of a play is worked out from the stars at
 * each call unless a time is forced.
 */
#include "app/shell/datas/SavedDatasPelmoGame.hpp"

#include "app/game/game5/GameMgrDifference.hpp"
#include "app/game/game6/GameMgrAimants.hpp"
#include "app/shell/GameShellPelmoConstants.hpp"

#include <algorithm>
#include <charconv>
#include <string>

namespace {

// The stars a stored value stands for: its leading integer held to 0 to MAX_GAME_STARS (0 for no number).
int clampedStars(std::string_view text)
{
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    // An unsigned parse accepts no '-', so "-3" consumes nothing and gives 0, while "2abc" gives
    // 2.
    unsigned long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (end == text.data()) {
        return 0;
    }
    const auto most = static_cast<unsigned long long>(GameShellPelmoConstants::MAX_GAME_STARS);
    // On overflow from_chars leaves value untouched at 0, so the error code has to select the
    // maximum.
    return static_cast<int>(error == std::errc::result_out_of_range ? most : std::min(value, most));
}

std::optional<int> wholeNumber(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Unlike leadingInt, this refuses trailing text: "12x" and "+5" give none, and so does "-0".
    // The emptiness test must come before front().
    if (text.empty() || text.front() == '-' || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

SavedDatasPelmoGame::SavedDatasPelmoGame(std::string_view text)
    : SavedDatas(text, "#", "=")
{
    holdReadValuesInRange();
}

void SavedDatasPelmoGame::holdReadValuesInRange()
{
    // A missing "stars", or one without a value, is left as it is and reads as 0.
    if (const auto stars = getKeyValue(DATA_FIELD_GAME_STARS)) {
        setNbStars(clampedStars(*stars));
    }
    keepWholeNumberIn(DATA_FIELD_BEST_SCORE, 0, MAX_BEST_SCORE);
    // The lowest value is 1 here and for the level, so a stored "0" is removed.
    keepWholeNumberIn(GameMgrDifference::FIELD_LAST_PLAYED_CARD, 1, GameMgrDifference::NB_CARDS);
    keepWholeNumberIn(GameMgrAimants::DATA_LAST_LVL, 1, GameMgrAimants::NB_LEVELS);
}

void SavedDatasPelmoGame::keepWholeNumberIn(std::string_view key, int lowest, int highest)
{
    const auto text = getKeyValue(key);
    if (!text) {
        return;
    }
    const auto value = wholeNumber(*text);
    if (!value || *value < lowest || *value > highest) {
        // The number is not rewritten when it fits: "007" is kept as text and counts as 7.
        removeKeyValue(key);
    }
}

int SavedDatasPelmoGame::readInt(std::string_view key) const
{
    const auto value = getKeyValue(key);
    return value ? leadingInt(*value).value_or(0) : 0;
}

int SavedDatasPelmoGame::getNbStars() const
{
    return readInt(DATA_FIELD_GAME_STARS);
}

void SavedDatasPelmoGame::setNbStars(int stars)
{
    setKeyValue(std::string(DATA_FIELD_GAME_STARS), std::to_string(stars));
}

int SavedDatasPelmoGame::getBestScore() const
{
    return readInt(DATA_FIELD_BEST_SCORE);
}

void SavedDatasPelmoGame::setBestScore(int score)
{
    setKeyValue(std::string(DATA_FIELD_BEST_SCORE), std::to_string(score));
}

int SavedDatasPelmoGame::getGameTotalTime() const
{
    // A forced time of 0 or less, like the initial -1, leaves the choice to the stars.
    if (forcedGameTotalTime > 0) {
        return forcedGameTotalTime;
    }
    switch (getNbStars()) {
    case 0:
        return GameShellPelmoConstants::TIME_STEP0;
    case 1:
        return GameShellPelmoConstants::TIME_STEP1;
    default:
        return GameShellPelmoConstants::TIME_STEP2;
    }
}
