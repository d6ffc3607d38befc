#pragma once

#include "platform/core/Fwd.hpp"
#include "platform/display/Rectangle.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

class AssetInstance;
class GameMgrTri;

// Pelmo on his rail: follows the manager's control target with a damped spring, speeds in design units per
// display frame, and stops at the rail's ends. Its catching zone is the "mcHit" child of its template.
class MyPlayer {
public:
    static constexpr std::string_view ASSET_ID = "game7_player";
    static constexpr std::string_view HIT_ZONE_NAME = "mcHit";
    static constexpr double FROT = -0.18;
    static constexpr double SPRING = 0.13;
    static constexpr double MASSE = 3;
    static constexpr double MAX_SPEED = 27;
    // Moving towards the target, the speed is at most this share of the distance left.
    static constexpr double CONT_INERTIA = 0.08;
    // Within this distance of the target the character stops.
    static constexpr double DIST_MIN = 4;

    // Adds the picture to the container at the rail's start; the manager outlives the player.
    MyPlayer(GameMgrTri& manager, const pf::DisplayObjectContainerPtr& container);
    ~MyPlayer();
    MyPlayer(const MyPlayer&) = delete;
    MyPlayer& operator=(const MyPlayer&) = delete;

    // Runs the installed mode; dt is not used (the character moves per frame).
    void doFrame(std::int32_t dt);
    double x() const;
    double getSpeed() const { return speed; }
    // The "mcHit" zone in the container's coordinates.
    pf::Rectangle getHitRect() const;
    // Follows the control again; position and speed stay.
    void reset();
    // Stops following the control.
    void onLost();
    bool isLost() const { return m_lost; }
    // Gives the picture back, rewound and detached. A second call does nothing.
    void destroy();
    const std::shared_ptr<AssetInstance>& getAsset() const { return asset; }

private:
    void doModeWait();
    void doControl();
    void setModeWait();
    void setModeLost();

    double speed = 0;
    std::shared_ptr<AssetInstance> asset;
    GameMgrTri* gMgr;
    pf::DisplayObjectContainerPtr container;
    std::function<void()> doMode;
    bool m_lost = false;
};
