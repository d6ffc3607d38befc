#pragma once

#include "app/game/GameMgrFrame.hpp"
#include "platform/core/Connection.hpp"
#include "platform/display/Point.hpp"
#include "platform/display/Rectangle.hpp"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class MyItem;
class MyPlayer;

namespace pf {
class Accelerometer;
class AccelerometerEvent;
} // namespace pf

// Mission "7", the catch game: good and bad items fall down six columns and Pelmo, steered by the tilt (or the
// pointer's x without an accelerometer), catches them on his rail. A good item earns 60 points, a bad one costs a
// life, a missed good item bursts without a penalty. The pace and the share of bad items follow tension cycles of
// 30 s that harden over the first minute. Keeps the screen awake while it runs.
//
// Times are ms of play time (the play's total less the time left); positions design units of the game container.
class GameMgrTri : public GameMgrFrame {
public:
    static constexpr std::string_view BG_ID = "game7_bg";
    static constexpr std::string_view LEVEL_MODEL_ASSET_ID = "game7_levelTemplate";
    static constexpr std::string_view PLAYER_RAIL_NAME = "mcRail";
    static constexpr std::string_view GAME_ZONE_NAME = "mcGameZone";
    static constexpr int ACCEL_INTERVAL = 50;
    // Tilt in g at which the target reaches an end of the extended rail.
    static constexpr double MAX_DX = 0.333;
    // The extended rail: the rail's span scaled by this about its centre.
    static constexpr double EXTEND_ZONE_COEF = 1.4;
    // The tilt window holds at most TMP_ACCEL_NB + 1 samples.
    static constexpr std::size_t TMP_ACCEL_NB = 3;
    static constexpr int SCORE_ITEM = 60;
    static constexpr int SCROLL_NB_SPOT = 6;
    static constexpr double SCROLL_TIME = 2700;
    static constexpr double SCROLL_DELT_MAX_EASY = 3000;
    static constexpr double SCROLL_DELT_MAX_HARD = 1000;
    static constexpr double SCROLL_DELT_MIN_EASY = 750;
    static constexpr double SCROLL_DELT_MIN_HARD = 250;
    static constexpr double SCROLL_DELT_RAND = 500;
    static constexpr int NB_COUPLE_ITEM = 5;
    static constexpr double TENSION_CYCLE = 30000;
    static constexpr double TENSION_HIGH_RATE = 0.9;
    static constexpr double TENSION_DEG = 0.5;
    static constexpr int MAX_TENSION_CYCLE = 3;
    static constexpr double GOOD_RATE_MAX = 0.65;
    static constexpr double GOOD_RATE_MIN = 0.35;
    static constexpr std::size_t AVERAGE_LEN = 10;
    static constexpr std::size_t NB_PREV_SPOT = 3;

    GameMgrTri();
    ~GameMgrTri() override;

    std::string gameId() const override { return "7"; }
    // Resumes and plays.
    void startGame() override;

    // The stage (0, 0.5, 1) and the tension (0 to 1) at a play time.
    static double getStage(double playTime);
    static double getTension(double playTime);
    // The gap after an item due at playTime, r uniform in [0, 1).
    static double getSpawnGap(double playTime, double r);
    // The good share that the draws aim at: 1 at tension 0, the stage's floor at tension 1.
    static double getGoodGoal(double playTime);

    // Asked by the player and the items.
    pf::Point getPlayerInitPos() const;
    // The rail's ends (left, right).
    std::pair<double, double> getPlayerRailZone() const;
    // The extended rail's ends (left, right).
    std::pair<double, double> getExtendedRailZone() const;
    // The fall zone, a rectangle centred on its marker's origin.
    pf::Rectangle getGameZone() const;
    double getColumnX(int column) const;
    double getControlHorizontalDest() const;
    pf::Rectangle getPlayerGetZone() const;
    bool canPlayerPickItem() const;
    void onGoodItemGot();
    void onBadItemGot();
    void onGoodItemExplode() {}
    // The item leaves the set and is destroyed (released at the end of the current event or frame).
    void onItemFallen(MyItem& item);

    // State, for the HUD's owner and for tests.
    const std::vector<std::shared_ptr<MyItem>>& getItems() const { return items; }
    const std::deque<int>& getPrevSpots() const { return prevSpots; }
    const std::deque<bool>& getAverageIsGood() const { return averageIsGood; }
    int getTotalAverageIsGood() const { return totalAverageIsGood; }
    const std::array<int, NB_COUPLE_ITEM>& getPoolGood() const { return poolGood; }
    const std::array<int, NB_COUPLE_ITEM>& getPoolBad() const { return poolBad; }
    double getNextTimeDrawItem() const { return nextTimeDrawItem; }
    const std::deque<double>& getAccelDXs() const { return accelDXs; }
    bool hasAccelerometer() const { return static_cast<bool>(accel); }
    MyPlayer* getPlayer() const { return player.get(); }
    const pf::SpritePtr& getZoneItem() const { return zoneItem; }
    const pf::SpritePtr& getZonePlayer() const { return zonePlayer; }

    // The good-or-bad draw at a play time, and the column draw.
    bool drawNextItemIsGood(double playTime);
    int drawNextSpot();

protected:
    void buildScene() override;
    void freeScene() override;
    void initControl() override;
    void freeControl() override;
    void onPaused() override;
    void onResumed() override;
    void onReset() override;

private:
    void prepareLevel();
    void destroyItems();
    void setModePlay();
    void setModeLost();
    void doModePlay(std::int32_t dt);
    void doModeLost(std::int32_t dt);
    void createItem(double dueTime, std::int32_t playTime);
    void onAccelUpdate(const pf::AccelerometerEvent& event);
    pf::DisplayObjectPtr templateChild(std::string_view name) const;
    // Index round(r * (n - 1)) for n > 0.
    int pick(int n);
    double random();

    double nextTimeDrawItem = 0;
    std::vector<std::shared_ptr<MyItem>> items;
    std::array<int, NB_COUPLE_ITEM> poolGood{};
    std::array<int, NB_COUPLE_ITEM> poolBad{};
    std::deque<int> prevSpots;
    std::deque<bool> averageIsGood;
    int totalAverageIsGood = 0;
    std::shared_ptr<pf::Accelerometer> accel;
    pf::Connection accelListener;
    std::deque<double> accelDXs;
    // The window's mean at its last sample, kept while the window is empty.
    double tiltMean = 0;
    std::shared_ptr<AssetInstance> levelModel;
    pf::SpritePtr zonePlayer;
    pf::SpritePtr zoneItem;
    std::unique_ptr<MyPlayer> player;
};
