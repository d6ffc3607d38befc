#pragma once

#include "platform/core/Fwd.hpp"
#include "platform/display/Point.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

class AssetInstance;
class GameMgrBataille;

namespace game9 {

// One shot of the gun. An aimed laser flies toward its point for distRate x 100 ms, shrinking as it goes deeper,
// then explodes the largest character under the point or shows a small miss explosion there; a blind laser flies
// straight on for 100 ms and vanishes.
//
// Positions are design units of the laser zone; times are ms; angles degrees (0 right, 90 down).
class MyLaser {
public:
    static constexpr std::string_view ASSET_NAME = "game9_laser";
    static constexpr std::string_view ASSET_EXPLODE_NAME = "game9_laser_explode_empty";
    static constexpr double SPEED = 6;
    static constexpr double KEEP_ALIVE = 100;
    static constexpr double MIN_SCALE = 0.15;
    static constexpr double MAX_DT_COEF = 2;
    static constexpr double MIN_DIST_RATE = 0.1;

    // from: the muzzle (its place in its parent); dest: the aimed point, none for a blind shot.
    MyLaser(GameMgrBataille& manager, pf::DisplayObjectContainerPtr laserZone, const pf::DisplayObjectPtr& from,
            double angle, std::optional<pf::Point> dest, double distRate = 1);
    ~MyLaser();
    MyLaser(const MyLaser&) = delete;
    MyLaser& operator=(const MyLaser&) = delete;

    void doFrame(std::int32_t dt);
    void switchPause(bool paused);
    void destroy();

    std::string_view modeName() const { return m_modeName; }
    const std::shared_ptr<AssetInstance>& getAsset() const { return asset; }
    pf::Point getFrom() const { return from; }
    const std::optional<pf::Point>& getDest() const { return dest; }
    double getDistRate() const { return distRate; }
    double getKeepAliveMod() const { return keepAliveMod; }
    double getMaxDt() const { return MAX_DT; }
    std::int32_t getCurTime() const { return curTime; }

private:
    void doModeRun(std::int32_t dt);
    void setModeExplode();
    void doModeExplode();
    void end();
    void freeAsset();

    std::shared_ptr<AssetInstance> asset;
    pf::Point from;
    std::optional<pf::Point> dest;
    pf::Point director;
    double distRate;
    double keepAliveMod;
    double MAX_DT;
    std::int32_t curTime = 0;
    std::function<void(std::int32_t)> doMode;
    std::string_view m_modeName;
    GameMgrBataille* gMgr;
    pf::DisplayObjectContainerPtr zone;
};

} // namespace game9
