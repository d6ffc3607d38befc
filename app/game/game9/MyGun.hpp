#pragma once

#include "platform/core/Connection.hpp"
#include "platform/core/Fwd.hpp"
#include "platform/display/Point.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

class AssetInstance;
class GameMgrBataille;

namespace pf {
class MovieClip;
}

namespace game9 {

// The player's gun: it turns toward the pointer within 80 degrees either side of straight up, fires when the
// screen is pressed and keeps firing while the press is held, a shot aimed at the pointer when it is far enough
// and within the arc, else a blind one straight on.
//
// Angles are degrees in the display's sense (0 right, 90 down); the gun's rotation 0 points up. Times are ms.
class MyGun {
public:
    static constexpr std::string_view GUN_CONTAINER_ASSET_NAME = "game9_gun_container";
    static constexpr std::string_view GUN_NAME = "mcGun";
    static constexpr std::string_view GUN_NORMAL_NAME = "mcNormal";
    static constexpr std::string_view GUN_SHOOT_NAME = "mcShoot";
    static constexpr std::string_view GUN_SHOOT_FROM_NAME = "mcShootFrom";
    static constexpr std::int32_t SHOOT_LATENCY = 100;
    static constexpr double GUN_RENDER_ORIENT = -90;
    static constexpr double GUN_AMPLITUDE_MAX = 160;
    static constexpr double GUN_BLIND_SHOOT_RAY = 180;

    // Adds the gun's container on top of the game container, aims once, listens to the stage's presses.
    MyGun(GameMgrBataille& manager, const pf::DisplayObjectContainerPtr& gameContainer);
    ~MyGun();
    MyGun(const MyGun&) = delete;
    MyGun& operator=(const MyGun&) = delete;

    void doFrame(std::int32_t dt);
    void switchPause(bool paused);
    void destroy();

    // The angle from up toward a point at d from the gun's pivot: 0 up, positive to the right, 180 down.
    static double aimAngle(pf::Point d);

    std::string_view modeName() const { return m_modeName; }
    bool isControlDown() const { return controlDown; }
    double getRotation() const;
    const std::shared_ptr<AssetInstance>& getGunContainer() const { return gunContainer; }
    pf::DisplayObjectPtr getGun() const { return gun; }
    const pf::DisplayObjectPtr& getShootFrom() const { return shootFrom; }

private:
    void setModeWait();
    void setModeShoot();
    void setModeShootLatency();
    void doModeWait();
    void doModeShoot(std::int32_t dt);
    void doModeShootLatency(std::int32_t dt);
    void doFollowMouse();
    void doDropShoot();
    // The pointer in the coordinates of the gun's parent, and its offset from the gun's pivot.
    pf::Point pointer() const;
    pf::Point pointerDelta() const;
    void rewind();
    void showShoot(bool shooting);

    GameMgrBataille* gMgr;
    std::shared_ptr<AssetInstance> gunContainer;
    pf::DisplayObjectPtr gun;
    std::shared_ptr<pf::MovieClip> normal;
    std::shared_ptr<pf::MovieClip> shoot;
    pf::DisplayObjectPtr shootFrom;
    std::function<void(std::int32_t)> doMode;
    std::string_view m_modeName;
    bool controlDown = false;
    bool wasReleased = false;
    std::int32_t ctrTime = 0;
    pf::Connection stageDown;
    pf::Connection stageUp;
};

} // namespace game9
