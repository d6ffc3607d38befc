#pragma once

#include "app/shell/datas/SavedDatas.hpp"

#include <string_view>

// One game's record inside a profile: stars, best score and the game's own keys, entries joined by "#", "="
// between key and value. A record read from a text holds its values to their ranges, since a stored text may be
// damaged or changed: "stars" is clamped to 0 to MAX_GAME_STARS, and a "bestScore" (0 to MAX_BEST_SCORE),
// "lastPlayedCard" or "lastLvl" that is no whole number in its range is dropped, so it reads as missing. The stored
// text changes only when the record is written back.
class SavedDatasPelmoGame : public SavedDatas {
public:
    static constexpr std::string_view DATA_FIELD_GAME_STARS = "stars";
    static constexpr std::string_view DATA_FIELD_BEST_SCORE = "bestScore";
    // The most the five digits of the score counters show.
    static constexpr int MAX_BEST_SCORE = 99999;

    explicit SavedDatasPelmoGame(std::string_view text = {});

    // The integer the value begins with; 0 when the key is missing or its value is no number.
    int getNbStars() const;
    void setNbStars(int stars);
    int getBestScore() const;
    void setBestScore(int score);

    // The length of a play in ms: the forced time when above 0, else by stars (0, 1, more: 30 s, 60 s, 90 s).
    int getGameTotalTime() const;
    void forceGameTotalTime(int ms) { forcedGameTotalTime = ms; }

private:
    int readInt(std::string_view key) const;
    void holdReadValuesInRange();
    void keepWholeNumberIn(std::string_view key, int lowest, int highest);

    int forcedGameTotalTime = -1;
};
