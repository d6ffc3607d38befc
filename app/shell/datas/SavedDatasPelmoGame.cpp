#include "app/shell/datas/SavedDatasPelmoGame.hpp"

#include "app/shell/GameShellPelmoConstants.hpp"

#include <string>

SavedDatasPelmoGame::SavedDatasPelmoGame(std::string_view text)
    : SavedDatas(text, "#", "=")
{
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
