#pragma once

#include "app/game/GameMgrFrameLevels.hpp"
#include "platform/core/Connection.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game3 {
class PuzzleLevel;
} // namespace game3

// Mission "3", the flying-saucer puzzle: each level shows a saucer's silhouette with its parts lying around it; the
// player drags every part onto its place, the finished saucer bobs and flies off to the left, and the next level
// fades in. Later puzzles of a play leave more parts to the player. Each part placed by the player scores; the game
// has no lives and ends when the time runs out.
//
// Eight levels are drawn into a play order once per manager; the first comes with the game's own group, every
// later one is loaded behind the input lock between puzzles, while the clock stands still.
class GameMgrPuzzle : public GameMgrFrameLevels {
public:
    static constexpr std::string_view BG_ID = "game3_bg";
    static constexpr int TOTAL_LEVELS = 8;
    static constexpr int DRAW_N_LEVELS = 8;
    static constexpr int NB_PUZZLE_PROG_MAX = 8;
    static constexpr int ITEM_SCORE = 45;
    static constexpr int PUZZLE_SCORE = 0;

    // The rate of a puzzle after that many finished ones in the play: min(1, finished / NB_PUZZLE_PROG_MAX).
    static double rateOf(int finishedPuzzles);
    // The play order: DRAW_N_LEVELS picks out of the levels 1 to TOTAL_LEVELS; random gives values in [0, 1).
    static std::vector<int> drawLevelOrder(const std::function<double()>& random);

    GameMgrPuzzle();
    ~GameMgrPuzzle() override;

    // Draws the level order, then the frame's init with the first level's group beside "game3".
    void init(IGameShell& shell, const pf::SpritePtr& gameContainer,
              std::shared_ptr<SavedDatasPelmoGame> record) override;
    // A new play from the first level of the same order, at rate 0, faded in once startGame has come.
    void reset(std::shared_ptr<SavedDatasPelmoGame> record = nullptr) override;
    void destroy() override;
    std::string gameId() const override { return "3"; }

    // Asked by the current level.
    bool isControlDown() const { return _isControlDown; }
    void onItemPlaced();
    void onCurLvlWon();
    void onCurLvlReady();
    void onCurPuzzleEnd();
    double random() const;

    // State, for tests.
    const std::vector<std::shared_ptr<game3::PuzzleLevel>>& getDrawnLevels() const { return drawnLevels; }
    int getCurLevelIndex() const { return curLevel; }
    game3::PuzzleLevel* getCurLevel() const;
    int getCurNbPuzzleProg() const { return curNbPuzzleProg; }
    const pf::SpritePtr& getLvlContainer() const { return lvlContainer; }
    const pf::SpritePtr& getItemsContainer() const { return itemsContainer; }

protected:
    std::string firstPieceGroup() const override;
    void startCurPiece() override;
    void onPieceLoaded(const std::string& group) override;

    void buildScene() override;
    void freeScene() override;
    void initControl() override;
    void freeControl() override;
    void onReset() override;

private:
    void setModePlay();
    void setModeInterLvl();
    void doModePlay(std::int32_t dt);
    void doModeInterLvl(std::int32_t dt);
    void updateScore();

    std::vector<std::shared_ptr<game3::PuzzleLevel>> drawnLevels;
    int curLevel = 0;
    int curNbPuzzleProg = 0;
    bool _isControlDown = false;
    pf::SpritePtr lvlContainer;
    pf::SpritePtr itemsContainer;
    pf::Connection m_stageDown;
    pf::Connection m_stageUp;
};
