/*
 * Checks how key-value text records are read, held to their ranges and written back, first as
 * plain records, then as game records, then as a profile that nests one record per game. Each
 * table row gives a text, the values the getters must return and the pieces that getDatas() must
 * write. Written text is split and compared as a multiset, so the order of entries is free but a
 * lost or doubled entry is noticed. The profile test then stores a game record in a profile and
 * asks whether nine games have reached three stars.
 */
#include "app/shell/datas/SavedDatas.hpp"

#include "app/shell/datas/SavedDatasPelmoGame.hpp"
#include "app/shell/datas/SavedDatasPelmoProfile.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// Cuts text at each sep and keeps duplicates, so an entry written twice does not pass for one.
// Empty text gives an empty set, not one empty piece, which lets a row expect {} for a record that
// writes nothing. "a=1#" would give "a=1" and "", so a stray separator in the written text shows
// up too.
std::multiset<std::string> pieces(const std::string& text, char sep)
{
    std::multiset<std::string> out;
    std::size_t start = 0;
    // After a trailing separator start equals text.size(). The <= lets that last round run, and
    // substr() then yields the empty piece instead of dropping it.
    while (start <= text.size() && !text.empty()) {
        const std::size_t end = text.find(sep, start);
        // When no separator is left, end is npos and the count is far larger than the rest.
        // substr() cuts it to the end of the text, so the last piece needs no branch of its own.
        out.insert(text.substr(start, end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return out;
}

TEST(SavedDatas, TextFormsReadAndWriteBack)
{
    struct Case {
        const char* text;
        // Selects the form: true reads the text as a profile with ';' between entries and ':'
        // after the key, false as a plain record with '#' and '='.
        bool profile;
        // nullopt is expected for a key that stands without a separator, an empty string for a key
        // followed by nothing: "flag" against "k=".
        std::map<std::string, std::optional<std::string>> entries;
        std::multiset<std::string> written;
    };
    const std::vector<Case> cases = {
        {"", false, {}, {}},
        {"a=1#b=2", false, {{"a", "1"}, {"b", "2"}}, {"a=1", "b=2"}},
        {"a=1#a=2", false, {{"a", "2"}}, {"a=2"}},
        {"char:2;game1:stars=1#bestScore=840;game5:lastPlayedCard=3",
         true,
         {{"char", "2"}, {"game1", "stars=1#bestScore=840"}, {"game5", "lastPlayedCard=3"}},
         {"char:2", "game1:stars=1#bestScore=840", "game5:lastPlayedCard=3"}},
        {"game3:", true, {{"game3", ""}}, {"game3:"}},
        // Empty pieces are skipped; a piece without the separator is a key without value and is kept.
        {"a=1##", false, {{"a", "1"}}, {"a=1"}},
        {"flag#a=1", false, {{"flag", std::nullopt}, {"a", "1"}}, {"flag", "a=1"}},
        // Every separator splits: the key is the first part, the value the second, the rest is dropped.
        {"k=v=w", false, {{"k", "v"}}, {"k=v"}},
        {"char:2:7;game1:stars=1", true, {{"char", "2"}, {"game1", "stars=1"}}, {"char:2", "game1:stars=1"}},
        {"k==w", false, {{"k", ""}}, {"k="}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The profile is turned into a plain SavedDatas before it is read. Its separators have to
        // survive that step, because the written text is split at ';' further down.
        const SavedDatas record = c.profile ? SavedDatas(SavedDatasPelmoProfile(c.text)) : SavedDatas(c.text);
        for (const auto& [key, value] : c.entries) {
            EXPECT_EQ(record.getKeyValue(key), value) << key;
        }
        const std::string written = record.getDatas();
        EXPECT_EQ(pieces(written, c.profile ? ';' : '#'), c.written) << written;
        // Reading the written text and writing it again must give the identical string, order
        // included. After one pass through the reader a record no longer changes: "k=v=w" becomes
        // "k=v" and stays so.
        const SavedDatas again = c.profile ? SavedDatas(SavedDatasPelmoProfile(written)) : SavedDatas(written);
        EXPECT_EQ(again.getDatas(), written);
    }
    // A key that is not in the record gives the same nullopt as a key that is there without a
    // value, so getKeyValue() alone cannot tell the two apart.
    EXPECT_EQ(SavedDatas("a=1").getKeyValue("b"), std::nullopt);
}

// Stored values are held to their ranges when a record is read: stars clamped, a best score, last card or last
// level that is no whole number in range read as missing and left out of the record's text.
TEST(SavedDatasPelmoGame, ReadValuesAreHeldToTheirRanges)
{
    struct Case {
        const char* text;
        int stars;
        int bestScore;
        // The play time follows from the stars after clamping: 30000 ms, plus 30000 for each star,
        // up to 90000. Two and three stars therefore both give 90000.
        int playMs;
        std::multiset<std::string> written;
    };
    // Stars are read leniently, from the leading number: "2abc" gives 2, "1.5" gives 1, "x" gives
    // 0, and the result is clamped to 0..3 and written back in that form. The other fields are
    // strict: "12x", "+40" and "-40" are dropped whole. A best score may go up to 99999, a last
    // card runs from 1 to 7 and a last level from 1 to 5.
    const std::vector<Case> cases = {
        {"", 0, 0, 30000, {}},
        {"stars=0#bestScore=0", 0, 0, 30000, {"stars=0", "bestScore=0"}},
        {"stars=1#bestScore=840", 1, 840, 60000, {"stars=1", "bestScore=840"}},
        {"stars=2", 2, 0, 90000, {"stars=2"}},
        {"stars=3#bestScore=2500", 3, 2500, 90000, {"stars=3", "bestScore=2500"}},
        {"stars=2abc#bestScore=12x", 2, 0, 90000, {"stars=2"}},
        {"stars=x#bestScore=", 0, 0, 30000, {"stars=0"}},
        {"stars=-1#bestScore=-40", 0, 0, 30000, {"stars=0"}},
        {"stars=+2#bestScore=+40", 2, 0, 90000, {"stars=2"}},
        {"stars=7#bestScore=99999", 3, 99999, 90000, {"stars=3", "bestScore=99999"}},
        {"stars=1#bestScore=100000", 1, 0, 60000, {"stars=1"}},
        {"stars=1#bestScore=2147483647", 1, 0, 60000, {"stars=1"}},
        {"stars=99999999999999999999999#bestScore=2147483648", 3, 0, 90000, {"stars=3"}},
        {"stars#bestScore=99999999999", 0, 0, 30000, {"stars"}},
        {"stars=1.5#bestScore=1.5", 1, 0, 60000, {"stars=1"}},
        {"lastPlayedCard=7#lastLvl=5", 0, 0, 30000, {"lastPlayedCard=7", "lastLvl=5"}},
        {"lastPlayedCard=1#lastLvl=1", 0, 0, 30000, {"lastPlayedCard=1", "lastLvl=1"}},
        {"lastPlayedCard=0#lastLvl=0", 0, 0, 30000, {}},
        {"lastPlayedCard=8#lastLvl=6", 0, 0, 30000, {}},
        {"lastPlayedCard=-3#lastLvl=2x", 0, 0, 30000, {}},
        {"lastPlayedCard#lastLvl=", 0, 0, 30000, {"lastPlayedCard"}},
        {"other=-5#stars=1", 1, 0, 60000, {"other=-5", "stars=1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SavedDatasPelmoGame game(c.text);
        EXPECT_EQ(game.getNbStars(), c.stars);
        EXPECT_EQ(game.getBestScore(), c.bestScore);
        EXPECT_EQ(game.getGameTotalTime(), c.playMs);
        EXPECT_EQ(pieces(game.getDatas(), '#'), c.written);
        // A forced time hides the one derived from the stars until 0 is set, which brings the
        // derived time back. Zero thus cannot be used as a forced time.
        game.forceGameTotalTime(12345);
        EXPECT_EQ(game.getGameTotalTime(), 12345);
        game.forceGameTotalTime(0);
        EXPECT_EQ(game.getGameTotalTime(), c.playMs);
    }

    // The setters add their entries beside the one that was read, which must still be in the
    // written text.
    SavedDatasPelmoGame game("lastPlayedCard=3");
    game.setNbStars(2);
    game.setBestScore(1700);
    EXPECT_EQ(pieces(game.getDatas(), '#'),
              (std::multiset<std::string>{"lastPlayedCard=3", "stars=2", "bestScore=1700"}));
}

TEST(SavedDatasPelmoProfile, GameRecordsAndBadges)
{
    // A game entry with nothing after the colon is present and reads as a record of zeros with the
    // shortest play time, while a game that has no entry gives nullopt.
    const SavedDatasPelmoProfile empty("char:1;game3:");
    const SavedDatasPelmoGame game3(empty.getGameDatas("3").value_or("none"));
    EXPECT_EQ(game3.getNbStars(), 0);
    EXPECT_EQ(game3.getBestScore(), 0);
    EXPECT_EQ(game3.getGameTotalTime(), 30000);
    EXPECT_EQ(empty.getGameDatas("4"), std::nullopt);

    SavedDatasPelmoProfile profile("char:1;game5:lastPlayedCard=3");
    SavedDatasPelmoGame first;
    first.setNbStars(1);
    // Storing a game the profile did not have yet must leave the character and the record of game
    // 5 as they were.
    profile.setGameDatas("1", first);
    EXPECT_EQ(profile.getCharIndex(), "1");
    EXPECT_EQ(profile.getGameDatas("1"), "stars=1");
    EXPECT_EQ(profile.getGameDatas("5"), "lastPlayedCard=3");

    // The profile as stored, each game's stars as given.
    const auto withStars = [](std::vector<const char*> stars) {
        std::string text = "char:0";
        for (std::size_t i = 0; i < stars.size(); ++i) {
            // A null pointer leaves the game out of the text altogether, which differs from a game
            // stored with zero stars. Games are numbered from 1, so index 8 becomes "game9".
            if (stars[i] != nullptr) {
                text += ";game" + std::to_string(i + 1) + ":stars=" + stars[i];
            }
        }
        return SavedDatasPelmoProfile(text);
    };
    struct Case {
        const char* name;
        SavedDatasPelmoProfile profile;
        bool all;
    };
    // The badges are judged on clamped stars: "5" and "40" count as 3, while "-3" counts as 0 and
    // spoils the set. A single game that is missing or at two stars is enough for false.
    const std::vector<Case> cases = {
        {"nine at three", withStars({"3", "3", "3", "3", "3", "3", "3", "3", "3"}), true},
        {"one at two", withStars({"3", "3", "3", "3", "2", "3", "3", "3", "3"}), false},
        {"one missing", withStars({"3", "3", "3", "3", "3", "3", "3", "3", nullptr}), false},
        {"stored above three", withStars({"3", "5", "3", "3", "3", "3", "3", "3", "40"}), true},
        {"one stored below zero", withStars({"3", "3", "3", "3", "3", "-3", "3", "3", "3"}), false},
        {"none", SavedDatasPelmoProfile(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.profile.hasAllBadges(), c.all);
    }
}

} // namespace
