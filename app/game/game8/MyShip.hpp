#pragma once

#include "platform/core/Fwd.hpp"
#include "platform/display/Sprite.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

class AssetInstance;
class DepthMgr;
class GameMgrMemoire;

namespace game8 {

// One ship of the memory game's formation: it waits its turn, flies in from the left edge of the visible
// rectangle to its slot, floats there, and when the planet passes shows its own picture again or turns into the
// mystery mark. Its picture is its only child. Motion counts display frames; positions are design units of the
// ships' container.
class MyShip : public pf::Sprite {
public:
    static constexpr std::string_view SHIP_ASSET_RADIX = "game8_ship";
    static constexpr std::string_view MYSTERY_ASSET_NAME = "game8_mystery";
    static constexpr int DELAY_WAIT_PER_SLOT = 30;
    static constexpr double APPEAR_INERTIA = 0.05;
    static constexpr double APPEAR_MAX_SPEED = 20;
    static constexpr double APPEAR_MIN_SPEED = 0.5;
    static constexpr double APPEAR_ARRIVED_DIST = 1;
    static constexpr double FLOAT_AMPLITUDE = 5;
    static constexpr int FLOAT_CYCLE = 100;

    // The manager outlives its ships: it destroys them.
    explicit MyShip(GameMgrMemoire& manager);
    ~MyShip() override;

    // Adds the ship to the container at the depth of its slot's y (lower on the screen is drawn in front).
    void initInZone(const pf::DisplayObjectContainerPtr& zone, DepthMgr& depth, int kind, int slot);
    void setNextDrawAsMystery();
    void setNextDrawAs(int kind);
    int initialDraw() const { return _assetSuffix; }
    // The kind shown after the planet, -1 for the mystery mark.
    int nextDraw() const { return _nextAssetSuffix; }
    int slotIndex() const { return _slotI; }

    // Takes its picture and waits DELAY_WAIT_PER_SLOT frames per slot index, hidden, before flying in.
    void appear();
    // The planet passes: the picture after the planet replaces the one shown.
    void swapNextDraw();
    // Stops or plays the mystery mark's clips; ship pictures are driven by frames only.
    void switchPause(bool paused);
    void doFrame(std::int32_t dt);
    // Gives the picture back and leaves the container and its depth manager. A second call does nothing.
    void destroy();

    // "Void", "WaitBeforeAppear", "Appear" or "Wait".
    std::string_view modeName() const { return m_modeName; }
    bool isMystery() const;
    const std::shared_ptr<AssetInstance>& picture() const { return asset; }

private:
    void setMode(std::string_view name, std::function<void()> operation);
    void setModeWaitBeforeAppear();
    void setModeAppear();
    void setModeWait();
    void doModeWaitBeforeAppear();
    void doModeAppear();
    void doFloat();
    void takePicture(std::string_view id, double y);
    void releasePicture();

    int _assetSuffix = 0;
    int _slotI = 0;
    int _nextAssetSuffix = 0;
    GameMgrMemoire* gMgr;
    DepthMgr* depthMgr = nullptr;
    std::function<void()> doMode;
    std::string_view m_modeName = "Void";
    int ctrMode = 0;
    std::int32_t ctrFloat = 0;
    std::shared_ptr<AssetInstance> asset;
};

} // namespace game8
