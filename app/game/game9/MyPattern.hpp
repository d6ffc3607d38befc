#pragma once

#include "app/game/game9/MyPatternDesc.hpp"
#include "platform/core/Fwd.hpp"
#include "platform/display/Point.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class AssetInstance;
class DepthMgr;
class GameMgrBataille;

namespace game9 {

class MyPatterns;

// One running wave: every track of its descriptor gets a character drawn for the wave's stage, moved along the
// records by the wave's own clock and kept in depth order with the decor. A character shot by a laser explodes
// and scores by how long it flew; one whose track stops before the clip's end escapes and costs a life, and the
// wave's end costs one more unless one of its explosions is playing then (it lingers until they are over).
//
// Times are ms of play time.
class MyPattern {
public:
    static constexpr std::string_view ASSET_EXPLODE_NAME = "game9_laser_explode";
    static constexpr std::string_view CHAR_ASSET_RADIX = "game9_character";
    static constexpr int NB_CHAR = 6;
    static constexpr int DELT_RAND_CHAR = 2;
    static constexpr std::int32_t MIN_TIME_MAX_SCORE = 1000;
    static constexpr std::int32_t MAX_TIME_MIN_SCORE = 5000;
    static constexpr int MAX_SCORE = 20;
    static constexpr int MIN_SCORE = 10;

    // stage: 0, 0.5 or 1, the stage of the wave's due time.
    MyPattern(MyPatterns& scheduler, std::shared_ptr<MyPatternDesc> desc, pf::DisplayObjectContainerPtr zone,
              DepthMgr& depthMgr, GameMgrBataille& manager, double stage);
    ~MyPattern();
    MyPattern(const MyPattern&) = delete;
    MyPattern& operator=(const MyPattern&) = delete;

    void doFrame(std::int32_t dt);
    // The running character under the point (level zone coordinates) with the largest horizontal scale.
    std::shared_ptr<AssetInstance> getHighestTargetAt(pf::Point point) const;
    // Explodes one of its running characters (held by value: it may be the one the wave holds); false when it
    // is not one of them.
    bool explode(std::shared_ptr<AssetInstance> character);
    void switchPause(bool paused);
    // Gives back every character and explosion, without any cost.
    void destroy();

    // The points of a hit by the character's alive time.
    static int getItemScore(std::int32_t aliveTime);
    // The character kind (1 to 6) for a stage, r uniform in [0, 1).
    static int drawAssetFromRate(double stage, double r);

    bool isRunning() const { return static_cast<bool>(doMode); }
    std::int32_t getCurTime() const { return curTime; }
    double getRate() const { return rate; }
    // The wave's duration at the current frame rate.
    std::int32_t getDuration() const;
    const std::shared_ptr<MyPatternDesc>& getDesc() const { return desc; }
    const std::map<std::string, std::shared_ptr<AssetInstance>>& getRunMap() const { return runMap; }
    const std::map<std::string, std::int32_t>& getAliveCtrMap() const { return aliveCtrMap; }
    const std::set<std::string>& getOverMap() const { return overMap; }
    const std::vector<std::shared_ptr<AssetInstance>>& getExplodes() const { return explodes; }

private:
    void setModeRun();
    void doModeRun(std::int32_t dt);
    // Removes the explosions that showed their last frame; true when none is left.
    bool doExplodes();
    void release(const std::shared_ptr<AssetInstance>& instance);

    std::shared_ptr<MyPatternDesc> desc;
    double rate;
    std::int32_t curTime = 0;
    std::map<std::string, std::shared_ptr<AssetInstance>> runMap;
    std::map<std::string, std::int32_t> aliveCtrMap;
    std::set<std::string> overMap;
    std::vector<std::shared_ptr<AssetInstance>> explodes;
    pf::DisplayObjectContainerPtr zone;
    DepthMgr* depthMgr;
    MyPatterns* mgr;
    GameMgrBataille* gMgr;
    std::function<void(std::int32_t)> doMode;
};

} // namespace game9
