#pragma once

#include "app/game/GameMgrFrameLevels.hpp"
#include "app/game/game6/BounceTable.hpp"
#include "platform/core/Connection.hpp"
#include "platform/display/Point.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class SavedDatasPelmoGame;

namespace game6 {
class MyPirate;
}

// Mission "6", the magnets: pressing anywhere calls up a magnetic disk under the finger that pushes the pirates of
// the level away; they glide, spin and slide along the walls, and a pirate pushed over the black hole spirals into
// it and scores by how few frames it spent moving. When every pirate of a level has fallen, the level fades out
// and another, drawn by a rate that grows with the levels finished, fades in with more pirates. Only the clock
// ends a play.
//
// Game coordinates are design units of the game container (the level template's frame is the same); per-frame
// steps count display frames, the disk's fades ms of the runtime's clock.
class GameMgrAimants : public GameMgrFrameLevels {
public:
    static constexpr std::string_view BG_ID = "game6_bg";
    static constexpr std::string_view LEVEL_RADIX_ID = "game6_level";
    static constexpr std::string_view LEVEL_GROUP_RADIX = "game6_level_";
    static constexpr int NB_LEVELS = 5;
    static constexpr std::string_view DATA_MIN = "min";
    static constexpr std::string_view DATA_MAX = "max";
    static constexpr std::string_view DATA_LAST_LVL = "lastLvl";
    static constexpr int PIRATE_TOTAL = 4;
    static constexpr std::string_view PIRATE_BIDON_RADIX = "mcPirate";
    static constexpr std::string_view PIRATE_RADIX_ID = "game6_pirate_";
    static constexpr std::string_view PIRATE_SHADE_SUFFIX = "_shade";
    static constexpr std::string_view PIRATE_ZONE_ID = "game6_template_pirate";
    static constexpr double PIRATE_SHADE_DX = 5.05;
    static constexpr double PIRATE_SHADE_DY = 4.85;
    static constexpr int LVL_SCORE = 0;
    static constexpr int TRANS_DURATION = 15;

    static constexpr std::string_view DISK_ID = "game6_disk";
    static constexpr int DISK_FADE = 250;
    static constexpr double PIRATE_FROT = 0.06;
    static constexpr double PIRATE_MASSE = 1;
    static constexpr double PIRATE_REPEL = 1;
    static constexpr double PIRATE_ROT_FA_COEF = 0.5;
    static constexpr int HOLE_FALL_DELAY = 120;
    static constexpr double HOLE_FALL_F_MIN = 1.4;
    static constexpr double HOLE_FALL_F_MAX = 14;
    static constexpr double HOLE_CARRY_F = 0.7;
    static constexpr double HOLE_FROT = 0.12;
    static constexpr double HOLE_PIRATE_MASSE = 4;
    static constexpr int HOLE_FADE_DELAY = 40;
    static constexpr double HOLE_FADE_SCALE = 0.1;

    static constexpr double LEVEL_BORDER = 10;
    static constexpr double PIRATE_B_COEF = 10;
    // Below this length (design units) a bounce's push is taken as none.
    static constexpr double PIRATE_B_MIN_PUSH = 1e-6;
    static constexpr double PIRATE_ROT_FA_COEF_B = 4;

    enum class DiskMode { Wait, Appear, Follow, Disappear };

    GameMgrAimants();
    ~GameMgrAimants() override;

    // Draws the first level from the record given, then the frame's init.
    void init(IGameShell& shell, const pf::SpritePtr& gameContainer,
              std::shared_ptr<SavedDatasPelmoGame> record) override;
    std::string gameId() const override { return "6"; }

    // A level's range of rates, from its data "min" and "max".
    struct LevelRange {
        int level;
        double min;
        double max;
    };
    // The levels with both "min" and "max", ascending.
    static std::vector<LevelRange> levelRanges();
    // The levels whose range holds the rate, ascending; a level without "min" or "max" never qualifies.
    static std::vector<int> levelCandidates(double rate);
    // The level whose range lies nearest the rate, the lowest of equals; none when no level has a range.
    static std::optional<int> nearestLevel(double rate);
    // Logs an error for each rate a play can reach that no level's range holds.
    static void checkLevelRanges();
    // The level drawn at the rate with the record's "lastLvl" taken out when several qualify. When none
    // qualifies, the nearest level (none when no level has a range), with an error logged. r is a uniform draw
    // in [0, 1).
    static std::optional<int> drawLevelAt(double rate, const SavedDatasPelmoGame* record, double r);
    // The error text of a failed draw.
    static std::string noLevelMessage(double rate);

    // State, for the tests.
    int getCtrLvl() const { return ctrLvl; }
    int getDrawnLevel() const { return drawnLevel; }
    int getCtrState() const { return ctrState; }
    bool getIsControlDown() const { return isControlDown; }
    DiskMode getDiskMode() const { return diskMode; }
    bool isDiskActive() const { return diskMode == DiskMode::Appear || diskMode == DiskMode::Follow; }
    const std::vector<std::unique_ptr<game6::MyPirate>>& getPirates() const { return pirates; }
    const std::shared_ptr<AssetInstance>& getDisk() const { return disk; }
    const std::shared_ptr<AssetInstance>& getLevelTopo() const { return levelTopo; }
    const pf::SpritePtr& getLevelTopoZone() const { return levelTopoZone; }
    const pf::SpritePtr& getPirateZone() const { return pirateZone; }
    const pf::SpritePtr& getDiskZone() const { return diskZone; }
    const game6::BounceTable& getBounceTable() const { return bounceTable; }

    // A child of the level template ("mcWall", "mcBlackHole" ...), or null.
    pf::DisplayObjectPtr levelTemplateChild(std::string_view name) const;
    // The disk's push on a game position: zero unless the disk is active.
    pf::Point getDiskForceAt(pf::Point p) const;
    // The push of the other running pirates on a running one; adds their torque to its fa.
    pf::Point getPirateRepel(game6::MyPirate& pirate);
    // Whether a hit point at a stage position touches a wall or lies too near the visible edge.
    bool testBounceOnHitPt(pf::Point stagePoint) const;
    // The wall contact of a running pirate after its move: the longest free run, and the bounce when there is one.
    std::optional<std::pair<int, int>> seekPirateBounce(const game6::MyPirate& pirate) const;
    void doPirateBounce(game6::MyPirate& pirate, int beg, int end);
    // One step of a pirate in its mode.
    void doPirateFrame(game6::MyPirate& pirate);
    // Adds a pirate of the kind at a game position (used by the placement, and by tests).
    game6::MyPirate& addPirate(const std::string& kind, pf::Point position, bool mirrored);

protected:
    std::string firstPieceGroup() const override;
    void startCurPiece() override;
    void onPieceLoaded(const std::string& group) override;

    void buildScene() override;
    void freeScene() override;
    void initControl() override;
    void freeControl() override;
    void onPaused() override;
    void onResumed() override;
    void onReset() override;

private:
    void drawLevel(const SavedDatasPelmoGame* record);
    std::string levelGroup(int level) const;
    void putLevelInPlace();
    void placeHudWalls();
    void releaseLevel();
    void initPirateInstances();
    void freePirateInstances();
    void buildBounceData();

    void setModePlay();
    void setModeEndOfGame();
    void setModeStartNextLevelTrans();
    void setModeEndNextLevelTrans();
    void doModePlay(std::int32_t dt);
    void doModeEndOfGame(std::int32_t dt);
    void doModeStartNextLevelTrans(std::int32_t dt);
    void doModeEndNextLevelTrans(std::int32_t dt);
    void drawNLoadNextLevel();
    void stepDiskAndPirates();
    void testEndOfGame();
    void updatePirateScore(const game6::MyPirate& pirate);

    void doDiskFrame();
    void setModeDiskAppear();
    void setModeDiskDisappear();
    void hideDisk();
    pf::Point pointerInDiskZone() const;

    void doModePirateRun(game6::MyPirate& pirate);
    void doPirateBlackHole(game6::MyPirate& pirate, double pull);
    void testBlackHole(game6::MyPirate& pirate);
    pf::Point toGame(const pf::DisplayObject& space, pf::Point local) const;
    pf::Point toStage(pf::Point game) const;
    double random();

    int ctrLvl = 0;
    int drawnLevel = -1;
    int ctrState = 0;
    bool isControlDown = false;
    pf::SpritePtr levelTopoZone;
    std::shared_ptr<AssetInstance> levelTopo;
    // The group of the level in place or being built, empty when none.
    std::string levelTopoGroup;
    pf::SpritePtr pirateZone;
    std::vector<std::unique_ptr<game6::MyPirate>> pirates;
    pf::SpritePtr diskZone;
    std::shared_ptr<AssetInstance> disk;
    DiskMode diskMode = DiskMode::Wait;
    std::int64_t diskFadeTime = 0;
    game6::BounceTable bounceTable;
    pf::Connection m_stageDown;
    pf::Connection m_stageUp;
};
