#include "app/shell/score/MyScorePelmo.hpp"
#include "platform/store/LocalStore.hpp"
#include "tests/app/shell/ShellGameWorld.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using shellgame::GameWorld;

// Bad values in the stored record (written as they stand, as another version or a damaged disk leaves them): what
// the game menu reads, the stars a play of 3000 points
// (three stars' worth) earns under the cap, and what the end of that play then writes.
TEST(ShellStoredValues, BadStoredValuesAreReadInRangeAndWrittenBackOnlyByThePlaysWrite)
{
    const struct {
        const char* stored;
        int starsShown;
        int bestShown;
        int starsEarned;
        const char* written;
    } cases[] = {
        {"stars=-4#bestScore=900", 0, 900, 1, "stars=1#bestScore=3000"},
        {"stars=7#bestScore=100", 3, 100, 3, "stars=3#bestScore=3000"},
        {"stars=99999999999999#bestScore=100", 3, 100, 3, "stars=3#bestScore=3000"},
        {"stars=1#bestScore=-50", 1, 0, 2, "stars=2#bestScore=3000"},
        {"stars=1#bestScore=5000x", 1, 0, 2, "stars=2#bestScore=3000"},
        {"stars=1#bestScore=99999999999", 1, 0, 2, "stars=2#bestScore=3000"},
        {"stars=1#bestScore=2147483647", 1, 0, 2, "stars=2#bestScore=3000"},
        {"stars=2#bestScore=1000#lastLvl=9", 2, 1000, 3, "stars=3#bestScore=3000"},
        {"stars=2#bestScore=1000#lastLvl=4", 2, 1000, 3, "lastLvl=4#stars=3#bestScore=3000"},
        {"stars=2#bestScore=1000#lastPlayedCard=-1", 2, 1000, 3, "stars=3#bestScore=3000"},
    };
    GameWorld w;
    auto db = *w.t.runtime().service<pf::LocalStore>().open("2013PelmoQuorvinGuide");
    w.shell->chooseMission("6");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const std::string profile = std::string("char:0;game6:") + c.stored;
        const SavedDatasPelmoProfile stored(profile);
        ASSERT_TRUE(w.shell->savedDatasStore().setSavedDatas("0", &stored));

        const auto shown = w.shell->getGameSavedDatas("6");
        EXPECT_EQ(shown.getNbStars(), c.starsShown);
        EXPECT_EQ(shown.getBestScore(), c.bestShown);
        EXPECT_EQ(db->get("0"), profile) << "reading writes nothing";

        const auto hud = std::dynamic_pointer_cast<MyPelmoHUD>(w.shell->enableGameHUD(MyPelmoHUD::TYPE_SCORE_TIME));
        ASSERT_TRUE(hud);
        hud->updateScoreCtr(3000);
        const auto score = w.shell->getDefaultScore(nullptr);
        EXPECT_EQ(score->getScoreStars(), c.starsEarned);

        auto record = w.shell->getGameSavedDatas("6");
        w.shell->manageEndGameSavedDatas(*score, record);
        const SavedDatasPelmoProfile after(db->get("0").value_or(""));
        EXPECT_EQ(after.getCharIndex(), "0");
        // Compared as plain records, so that nothing read back is held to a range on the way.
        EXPECT_EQ(SavedDatas(after.getGameDatas("6").value_or("")).getDatas(), SavedDatas(c.written).getDatas());
        w.shell->killGame();
    }
}

} // namespace
