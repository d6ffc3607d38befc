#pragma once

#include "platform/core/Fwd.hpp"
#include "platform/display/Point.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AssetInstance;
class DepthMgr;
class GameMgrBataille;

namespace game9 {

class MyPattern;
class MyPatternDesc;

// The wave scheduler: reads every wave of the catalogue once, then on its own clock picks the waves of the play's
// stage, repeats a wave a few times before changing, and spaces them by the tension cycle. It runs the waves and
// answers the lasers' questions about the characters under a point.
//
// Times are ms of the scheduler's clock, which runs only by the frames its manager passes in play.
class MyPatterns {
public:
    static constexpr std::string_view PATTERN_ASSET_RADIX = "game9_pattern";
    static constexpr double TENSION_CYCLE = 30000;
    static constexpr double TENSION_HIGH_RATE = 0.9;
    static constexpr double TENSION_DEG = 0.7;
    static constexpr int MAX_TENSION_CYCLE = 3;
    static constexpr double PATTERN_MIN_RATE_ITEM_EASY = 0.3;
    static constexpr double PATTERN_MAX_RATE_ITEM_EASY = 3;
    static constexpr double PATTERN_MIN_RATE_ITEM_HARD = 0.4;
    static constexpr double PATTERN_MAX_RATE_ITEM_HARD = 4;
    static constexpr double PATTERN_RAND_D_T = 100;
    static constexpr int MIN_CONTIGUOUS = 2;
    static constexpr int MAX_CONTIGUOUS = 6;
    static constexpr double CHAOS_RATE = 0.333;
    // The least gap between two waves, so that waves without tracks cannot all fall due at one time.
    static constexpr double MIN_GAP = 1;

    // Samples every wave "game9_pattern<n>" from 0 up to the first missing number.
    MyPatterns(GameMgrBataille& manager, pf::DisplayObjectContainerPtr zone, DepthMgr& depthMgr);
    ~MyPatterns();
    MyPatterns(const MyPatterns&) = delete;
    MyPatterns& operator=(const MyPatterns&) = delete;

    // Clock at 0, the first wave due at once.
    void start();
    void doFrame(std::int32_t dt);
    void onPatternEnded(MyPattern& pattern);
    // The character under the point (level zone coordinates) with the largest horizontal scale over every wave.
    std::shared_ptr<AssetInstance> getHighestTargetAt(pf::Point point) const;
    bool explodeHighestTargetAt(pf::Point point);
    void switchPause(bool paused);
    void destroy();

    // The stage (0, 0.5, 1) and the tension (0 to 1) at a clock time.
    static double getLinearTensionMaxCycle(double time);
    static double getTensionRate(double time);
    // The gap after a wave of nbItems tracks chosen at a clock time, r uniform in [0, 1).
    static double getNextTimePattern(std::int32_t nbItems, double time, double r);
    // The repeats of a fresh pick, r uniform in [0, 1).
    static int drawContiguousDelay(double r);
    // The wave due at a clock time (none when the stage has no wave); draws from the game's random source. With
    // none, scheduling stops for the rest of the play, with an error logged.
    std::shared_ptr<MyPatternDesc> getPatternFromTension(double time);

    const std::vector<std::shared_ptr<MyPatternDesc>>& getDescs() const { return descs; }
    const std::shared_ptr<MyPatternDesc>& getLastDesc() const { return lastDesc; }
    std::int32_t getCtrContiguous() const { return ctrContiguous; }
    const std::vector<std::shared_ptr<MyPattern>>& getPatterns() const { return patterns; }
    std::int32_t getCurTime() const { return curTime; }
    double getNextTimeDrawItem() const { return nextTimeDrawItem; }
    bool isStarted() const { return started; }

private:
    // Samples the waves, then warns of each that can never play and logs an error for each stage without one.
    void initDescs();
    static std::string noCandidateText(double stage);
    void doModeGame(std::int32_t dt);

    std::vector<std::shared_ptr<MyPatternDesc>> descs;
    std::shared_ptr<MyPatternDesc> lastDesc;
    std::int32_t ctrContiguous = -1;
    std::vector<std::shared_ptr<MyPattern>> patterns;
    std::int32_t curTime = 0;
    double nextTimeDrawItem = 0;
    bool started = false;
    std::function<void(std::int32_t)> doMode;
    GameMgrBataille* gMgr;
    pf::DisplayObjectContainerPtr zone;
    DepthMgr* depthMgr;
};

} // namespace game9
