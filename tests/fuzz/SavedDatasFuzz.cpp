// Reads arbitrary text as the saved records (the global record, a profile and its game records, a game record on
// its own): no input may crash the reading, a record read back from its own text must be the same record, and every
// game value must come out within its range.

#include "app/game/game5/GameMgrDifference.hpp"
#include "app/game/game6/GameMgrAimants.hpp"
#include "app/shell/GameShellPelmoConstants.hpp"
#include "app/shell/datas/SavedDatas.hpp"
#include "app/shell/datas/SavedDatasPelmoGame.hpp"
#include "app/shell/datas/SavedDatasPelmoProfile.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void require(bool holds)
{
    if (!holds) {
        std::abort();
    }
}

void requireWithin(const SavedDatasPelmoGame& game, std::string_view key, int lowest, int highest)
{
    if (const auto value = game.getKeyValue(key)) {
        const auto number = SavedDatas::leadingInt(*value);
        require(value->find_first_not_of("0123456789") == std::string::npos);
        require(number && *number >= lowest && *number <= highest);
    }
}

void checkGame(std::string_view text)
{
    const SavedDatasPelmoGame game(text);
    const int stars = game.getNbStars();
    require(stars >= 0 && stars <= GameShellPelmoConstants::MAX_GAME_STARS);
    require(game.getBestScore() >= 0);
    const int playMs = game.getGameTotalTime();
    require(playMs == GameShellPelmoConstants::TIME_STEP0 || playMs == GameShellPelmoConstants::TIME_STEP1 ||
            playMs == GameShellPelmoConstants::TIME_STEP2);
    requireWithin(game, GameMgrDifference::FIELD_LAST_PLAYED_CARD, 1, GameMgrDifference::NB_CARDS);
    requireWithin(game, GameMgrAimants::DATA_LAST_LVL, 1, GameMgrAimants::NB_LEVELS);
    const std::string written = game.getDatas();
    require(SavedDatasPelmoGame(written).getDatas() == written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    const SavedDatas plain(text);
    require(SavedDatas(plain.getDatas()).getDatas() == plain.getDatas());

    const SavedDatasPelmoProfile profile(text);
    const std::string written = profile.getDatas();
    require(SavedDatasPelmoProfile(written).getDatas() == written);
    SavedDatas::leadingInt(profile.getCharIndex().value_or(""));
    for (int game = 1; game <= GameShellPelmoConstants::NB_GAMES; ++game) {
        checkGame(profile.getGameDatas(std::to_string(game)).value_or(""));
    }
    profile.hasAllBadges();
    checkGame(text);
    return 0;
}
