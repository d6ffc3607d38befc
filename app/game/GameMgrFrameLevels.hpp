#pragma once

#include "app/game/GameMgrFrame.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class RundelLoader;

// The frame of the games whose content comes in pieces (a level, a pair of cards), each piece an asset group of
// its own. The first piece is loaded together with the game's group; every later one is loaded and allocated
// behind the input lock. Play starts through the trigger only when both the piece is on screen and startGame has
// come:
// - startGame calls tryTrigger; when it answers false, input is locked and the game resumes, so the piece's
//   entrance runs; the end of the entrance calls tryTrigger again.
// - tryTrigger, unless a reset is pending: unlocks input, resumes, startCurPiece (the game starts the piece,
//   stores its key in the record and installs its Play mode), answers true. After a reset it only clears the
//   reset flag and answers false.
//
// A game: draws its order of pieces before calling init, answers firstPieceGroup, sets isFirstLvlPreloaded once
// its content is ready (the first piece's group is then the game's to free), builds a loaded piece in
// onPieceLoaded, and frees a released piece's group with freePieceGroup.
class GameMgrFrameLevels : public GameMgrFrame {
public:
    ~GameMgrFrameLevels() override;

    // The handshake: tryTrigger, else lock input and resume.
    void startGame() override;
    // The frame's reset (which rebuilds the content through onReset), then the reset flag, the input lock and the
    // first piece loaded again.
    void reset(std::shared_ptr<SavedDatasPelmoGame> record = nullptr) override;
    // Forgets a piece load under way (its late allocation is freed and unloaded), then the frame's destroy.
    void destroy() override;

    bool getIsResetting() const { return isResetting; }
    bool getIsFirstLvlPreloaded() const { return isFirstLvlPreloaded; }
    // A piece's group is being loaded or allocated.
    bool isPieceLoading() const { return !m_loadingGroup.empty(); }

protected:
    GameMgrFrameLevels(std::string_view hudType, bool withLives);

    // The game's group and, while the first piece is not preloaded, the first piece's group.
    std::vector<PatternAsset> getGamePatternAsset() const override;

    // Whether play started (see the class comment).
    bool tryTrigger();

    // The group of the first piece of the play ("game5_level_3" ...); asked at init and at every reset.
    virtual std::string firstPieceGroup() const = 0;
    // Starts the piece on screen, stores its key in the record, installs the Play mode.
    virtual void startCurPiece() = 0;
    // The group asked by loadPiece is allocated: build the piece and start its entrance.
    virtual void onPieceLoaded(const std::string& group) = 0;

    // Locks input, then loads the group with a new loader and allocates it; onPieceLoaded follows on a later
    // tick. A load still under way is dropped.
    void loadPiece(const std::string& group);
    // Frees the group's instances and unloads its files.
    static void freePieceGroup(const std::string& group);
    static std::vector<PatternAsset> groupPattern(const std::string& group);
    // The shared input lock.
    static void lockInput(bool locked);

    bool isFirstLvlPreloaded = false;
    bool isResetting = false;

private:
    void onPieceFilesLoaded(int generation);
    void dropPieceLoad();

    std::shared_ptr<RundelLoader> m_pieceLoader;
    std::string m_loadingGroup;
    // Bumped whenever a piece load is dropped, so that its callbacks know they are stale.
    int m_pieceGeneration = 0;
};
