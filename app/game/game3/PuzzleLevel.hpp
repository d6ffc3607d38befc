#pragma once

#include "framework/assets/PatternAsset.hpp"
#include "platform/core/Fwd.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AssetInstance;
class GameMgrPuzzle;

namespace game3 {

class PuzzleItem;

// One level of the saucer puzzle: its picture in the level layer (the finished saucer "mcModel", its silhouette
// "mcShade", the parts' start markers "mcItems" and their places "mcFinal") and its parts in the parts layer. The
// rate (0 to 1) sets how many parts are left to the player; the others are put in place beforehand. When every part
// is in place the saucer is shown, bobs and flies off to the left; a level loaded between puzzles fades in first.
//
// Durations count ticks of the manager's frame; positions are design units of the game container, which the level
// picture and the parts layer share as their origin. The manager owns its levels and outlives them.
class PuzzleLevel {
public:
    static constexpr std::string_view LEVEL_ASSET_RADIX = "game3_level";
    static constexpr int MIN_TODO_ITEMS = 3;
    static constexpr int FADE_FINAL_DURATION = 10;
    static constexpr int FINAL_ANIM_DURATION = 87;
    static constexpr int FINAL_ANIM_CYCLE = 70;
    static constexpr double FINAL_ANIM_AMPLITUDE = 10;
    static constexpr int LEAVE_ANIM_DURATION = 40;
    static constexpr double LEAVE_ANIM_AMPLITUDE = 960;
    static constexpr double LEAVE_ANIM_DEG = 3;
    static constexpr int APPEAR_ANIM_DURATION = 10;

    // How many of n parts are left to the player at that rate (never more than n).
    static int todoItems(int n, double rate);

    // A part's start marker and its place on the saucer.
    struct PartMarkers {
        pf::DisplayObjectPtr start;
        pf::DisplayObjectPtr final;
    };
    // The start markers, in child order, each with the first final marker of its class. A start marker without one
    // is left out with a warning: that part cannot be played. `level` names the level in the warning.
    static std::vector<PartMarkers> playableParts(const pf::DisplayObjectContainer* starts,
                                                  const pf::DisplayObjectContainer* finals, std::string_view level);

    // Keeps both; builds nothing.
    PuzzleLevel(GameMgrPuzzle& manager, int lvlId);
    ~PuzzleLevel();
    PuzzleLevel(const PuzzleLevel&) = delete;
    PuzzleLevel& operator=(const PuzzleLevel&) = delete;

    // The level's own group and asset id ("game3_level" + number).
    std::string groupId() const;
    std::vector<PatternAsset> getPatternAsset() const;
    // Keeps the layers and the rate; at once builds the level now (its group is allocated), else the level waits
    // for onContentLoaded. Installs Void.
    void initContent(const pf::SpritePtr& lvlLayer, const pf::SpritePtr& itemsLayer, bool atOnce, double rate);
    // The level's group is allocated: builds the level and starts its fade-in.
    void onContentLoaded();
    // Every part not yet in place waits for the player.
    void startPuzzle();
    void doFrame(std::int32_t dt);

    // Asked by the parts.
    bool isControlDown() const;
    bool isDragFree() const { return curDraggedItem == nullptr; }
    void onItemDragged(PuzzleItem& item);
    // The held part was let go: scored when it is in place; the win when every part is.
    void onItemReleased();

    // Void, parts destroyed, picture restored and given back, parts layer shown again, layers forgotten, the
    // level's group freed and unloaded. destroy is the same.
    void reset();
    void destroy();

    int lvlId() const { return _lvlId; }
    double getRate() const { return rate; }
    bool isBuilt() const { return asset != nullptr; }
    std::string_view modeName() const { return m_modeName; }
    std::int32_t getCtrState() const { return ctrState; }
    const std::shared_ptr<AssetInstance>& getAsset() const { return asset; }
    const std::vector<std::shared_ptr<PuzzleItem>>& getItems() const { return items; }
    PuzzleItem* getCurDraggedItem() const { return curDraggedItem; }
    // The picture's named child ("mcModel" ...), or null.
    pf::DisplayObjectPtr child(std::string_view name) const;
    double modelInitX() const { return MODEL_INIT_X; }
    double modelInitY() const { return MODEL_INIT_Y; }

private:
    using Mode = void (PuzzleLevel::*)();

    void build();
    void setMode(std::string_view name, Mode mode);
    void setModeVoid();
    void setModeWait();
    void setModeFinalModelAppear();
    void setModeFinalAnim();
    void setModeLeaveAnim();
    void setModeAppear();
    void doModeVoid() {}
    void doModeWait();
    void doModeFinalModelAppear();
    void doModeFinalAnim();
    void doModeLeaveAnim();
    void doModeAppear();
    double random() const;

    int _lvlId;
    GameMgrPuzzle* gMgr;
    double rate = 0;
    pf::SpritePtr lvlLayer;
    pf::SpritePtr itemsLayer;
    std::shared_ptr<AssetInstance> asset;
    std::vector<std::shared_ptr<PuzzleItem>> items;
    PuzzleItem* curDraggedItem = nullptr;
    Mode doMode = &PuzzleLevel::doModeVoid;
    std::string_view m_modeName = "Void";
    std::int32_t ctrState = 0;
    std::int32_t m_dt = 0;
    double fromX = 0;
    double MODEL_INIT_X = 0;
    double MODEL_INIT_Y = 0;
};

} // namespace game3
