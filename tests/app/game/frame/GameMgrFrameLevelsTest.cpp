/*
 * Takes a game whose pieces are asset groups through first play, next piece, reset and destroy.
 * PieceGame records what reaches its hooks: loadPiece asks for a group, onPieceLoaded follows on a
 * later tick and sets Enter, enterEnd fires the trigger, and startCurPiece sets Play. The first
 * piece skips that path because it comes with the game's own group. The device lock holds from the
 * request to the entrance's end, and the tests read it along the way.
 */
#include "app/game/GameMgrFrameLevels.hpp"

#include "tests/app/game/frame/GameTestWorld.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A game of pieces over the real groups "game5" and "game5_level_<n>": its pieces are the card groups; it records
// every piece built and every start, and its "entrance" is a call of enterEnd.
class PieceGame : public GameMgrFrameLevels {
public:
    PieceGame()
        : GameMgrFrameLevels(MyPelmoHUD::TYPE_SCORE_TIME_LIFE, true)
    {
    }
    std::string gameId() const override { return "5"; }

    // The end of the current piece's entrance.
    bool enterEnd() { return tryTrigger(); }
    // From piece 3, nextPiece(5) frees game5_level_3, then asks for game5_level_5. From here until
    // onPieceLoaded current is empty, so a destroy in between finds no piece to free in this class
    // and the pending load is left to the base.
    void nextPiece(int n)
    {
        releasePiece();
        setModeVoid();
        loadPiece(group(n));
    }
    using GameMgrFrameLevels::loadPiece;

    std::vector<std::string> built;
    int started = 0;
    bool lockedAtBuild = false;
    std::string current;

    static std::string group(int n) { return "game5_level_" + std::to_string(n); }

protected:
    std::string firstPieceGroup() const override { return group(first); }
    void startCurPiece() override
    {
        ++started;
        setMode("Play", [this](std::int32_t dt) { runCountdown(dt); });
    }
    void onPieceLoaded(const std::string& g) override
    {
        built.push_back(g);
        current = g;
        // Sampled inside the hook, so the test knows the lock held at the moment the piece
        // arrived.
        lockedAtBuild = MobileDeviceMgr::getInstance()->isLocked();
        setMode("Enter", [](std::int32_t) {});
    }
    void buildScene() override
    {
        // onPieceLoaded does not run for the first piece, so its group is named here; otherwise
        // releasePiece would not free it.
        current = group(first);
        isFirstLvlPreloaded = true;
    }
    void freeScene() override { releasePiece(); }
    void onReset() override { releasePiece(); }

private:
    // Reached from nextPiece, freeScene and onReset. Clearing current makes a repeated call do
    // nothing, as when a destroy follows a reset, so a group is not freed twice.
    void releasePiece()
    {
        if (!current.empty()) {
            freePieceGroup(current);
            current.clear();
        }
    }
    int first = 3;
};

class GameMgrFrameLevelsTest : public gametest::GameWorld {
protected:
    // Gives up after 300 ticks. The exact comparison also fails when more pieces than expected
    // were built.
    bool runUntilBuilt(const PieceGame& game, std::size_t count)
    {
        for (int i = 0; i < 300 && game.built.size() < count; ++i) {
            t.tick();
        }
        return game.built.size() == count;
    }
};

TEST_F(GameMgrFrameLevelsTest, TheFirstPieceComesWithTheGamesGroupAndTheFirstPlayStartsAtOnce)
{
    auto game = startGame<PieceGame>();
    EXPECT_TRUE(isAllocated("game5_bg"));
    EXPECT_TRUE(isAllocated("game5_card3"));
    EXPECT_FALSE(isAllocated("game5_card1"));
    EXPECT_TRUE(game->getIsFirstLvlPreloaded());
    EXPECT_TRUE(game->built.empty()) << "the first piece is part of the content, not a loaded piece";

    // Locked by hand first, so that finding it open after play shows the start itself unlocks.
    device->switchLock(true);
    play(*game);
    EXPECT_EQ(game->started, 1);
    EXPECT_FALSE(device->isLocked());
    EXPECT_FALSE(game->isPaused());
    EXPECT_EQ(game->modeName(), "Play");

    // Leaving frees the game's group and, through the piece's own release, the piece's.
    shell->killGame();
    EXPECT_FALSE(isAllocated("game5_bg"));
    EXPECT_FALSE(isAllocated("game5_card3"));
    EXPECT_FALSE(isLoaded("game5_card3.movie"));
}

TEST_F(GameMgrFrameLevelsTest, BetweenPiecesTheNextOneLoadsBehindTheLockAndItsEntranceStartsPlay)
{
    auto game = startGame<PieceGame>();
    play(*game);
    game->nextPiece(5);
    EXPECT_TRUE(device->isLocked());
    EXPECT_TRUE(game->isPieceLoading());
    EXPECT_TRUE(game->built.empty()) << "the allocation ends on a later tick";
    ASSERT_TRUE(runUntilBuilt(*game, 1));
    EXPECT_EQ(game->built.front(), "game5_level_5");
    EXPECT_TRUE(game->lockedAtBuild);
    EXPECT_FALSE(game->isPieceLoading());
    EXPECT_FALSE(isAllocated("game5_card3"));
    EXPECT_TRUE(isAllocated("game5_card5"));

    EXPECT_TRUE(game->enterEnd());
    EXPECT_EQ(game->started, 2);
    EXPECT_FALSE(device->isLocked());
    EXPECT_EQ(game->modeName(), "Play");
}

TEST_F(GameMgrFrameLevelsTest, AfterAResetStartGameRunsTheEntranceLockedAndItsEndStartsPlay)
{
    // The allocation may end before or after startGame: play begins at the entrance's end either way.
    for (const bool startFirst : {false, true}) {
        SCOPED_TRACE(startFirst);
        auto game = startGame<PieceGame>();
        play(*game);
        t.tick(3);
        game->reset();
        EXPECT_TRUE(game->isPaused());
        EXPECT_TRUE(game->getIsResetting());
        EXPECT_TRUE(device->isLocked());
        EXPECT_EQ(game->modeName(), "Void");
        EXPECT_EQ(shell->ready, 1) << "a reset reports nothing";

        if (startFirst) {
            game->startGame();
            // startGame resumes the manager but leaves the device locked, because the entrance has
            // yet to run.
            EXPECT_FALSE(game->isPaused());
            EXPECT_TRUE(device->isLocked());
            EXPECT_FALSE(game->getIsResetting());
            ASSERT_TRUE(runUntilBuilt(*game, 1));
        } else {
            ASSERT_TRUE(runUntilBuilt(*game, 1));
            EXPECT_TRUE(game->isPaused()) << "the manager waits for startGame";
            game->startGame();
            EXPECT_FALSE(game->isPaused());
            EXPECT_TRUE(device->isLocked());
        }
        EXPECT_EQ(game->built.back(), "game5_level_3");
        // Still the start from before the reset; the second comes with enterEnd.
        EXPECT_EQ(game->started, 1);
        EXPECT_TRUE(game->enterEnd());
        EXPECT_EQ(game->started, 2);
        EXPECT_FALSE(device->isLocked());

        // The second pass needs a clean shell: killGame drops the HUD, as enabling another over it
        // throws, and startGame expects the ready count to begin at 0.
        shell->killGame();
        shell->game.reset();
        shell->ready = 0;
    }
}

TEST_F(GameMgrFrameLevelsTest, ALoadOutlivedByDestroyOrByANewerLoadLeavesNothingAllocated)
{
    auto game = startGame<PieceGame>();
    play(*game);
    game->nextPiece(6);
    // No tick separates the two requests, so piece 6 is still pending when piece 7 replaces it.
    game->loadPiece("game5_level_7");
    ASSERT_TRUE(runUntilBuilt(*game, 1));
    t.tick(5);
    EXPECT_EQ(game->built, (std::vector<std::string>{"game5_level_7"}));
    EXPECT_FALSE(isAllocated("game5_card6"));

    game->nextPiece(2);
    // Piece 2 is still loading at this point, so the destroy below has a load to outlive it.
    ASSERT_EQ(game->built.size(), 1u);
    shell->killGame();
    for (int i = 0; i < 30; ++i) {
        t.tick();
    }
    EXPECT_EQ(game->built.size(), 1u) << "nothing is built after destroy";
    EXPECT_FALSE(isAllocated("game5_card2"));
    EXPECT_FALSE(isLoaded("game5_card2.movie"));
    EXPECT_FALSE(isAllocated("game5_bg"));
}

} // namespace
