/*
 * Runs a catch game whose pace follows the time played. A played frame counts the time down, steps
 * the live items, creates the ones that have come due and moves the character last. Items report
 * back from inside their own step: a catch changes the score or the lives, an end takes the item
 * out of the set, and the last life lost switches to a mode that creates nothing. The rail, the
 * fall zone and the columns are read from the level template, so it must be loaded before the
 * character or an item is placed. Random choices draw on the runtime's generator.
 */
#include "app/game/game7/GameMgrTri.hpp"

#include "app/device/MobileDeviceMgr.hpp"
#include "app/game/game7/MyItem.hpp"
#include "app/game/game7/MyPlayer.hpp"
#include "app/game/hud/MyPelmoHUD.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "framework/utils/UtilsMovieClip.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/device/Accelerometer.hpp"
#include "platform/device/DeviceServices.hpp"
#include "platform/display/Sprite.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

GameMgrTri::GameMgrTri()
    : GameMgrFrame(MyPelmoHUD::TYPE_SCORE_TIME_LIFE, true)
{
}

GameMgrTri::~GameMgrTri() = default;

// Counts whole 30 s cycles, holds the count at 2 and halves it: 45000 ms lies in cycle 1 and gives
// 0.5, and from 60000 ms on the result stays 1. A negative time counts as 0.
double GameMgrTri::getStage(double playTime)
{
    const double cycle = std::floor(std::max(playTime, 0.0) / TENSION_CYCLE);
    return std::min(cycle, static_cast<double>(MAX_TENSION_CYCLE - 1)) / (MAX_TENSION_CYCLE - 1);
}

double GameMgrTri::getTension(double playTime)
{
    const double p = std::fmod(std::max(playTime, 0.0), TENSION_CYCLE) / TENSION_CYCLE;
    if (p > TENSION_HIGH_RATE) {
        return 0;
    }
    return (std::sin(-std::numbers::pi / 2 + std::pow(p / TENSION_HIGH_RATE, TENSION_DEG) * std::numbers::pi) + 1) / 2;
}

// The stage lowers both bounds and the tension slides the gap from the upper to the lower one:
// 3000 + 500r ms at stage 0 and tension 0, 250 + 500r at stage 1 and tension 1. The gap must stay
// above 0, or the creation loop in doModePlay would not end.
double GameMgrTri::getSpawnGap(double playTime, double r)
{
    const double c = getStage(playTime);
    const double t = getTension(playTime);
    const double dMax = SCROLL_DELT_MAX_HARD + (SCROLL_DELT_MAX_EASY - SCROLL_DELT_MAX_HARD) * (1 - c);
    const double dMin = SCROLL_DELT_MIN_HARD + (SCROLL_DELT_MIN_EASY - SCROLL_DELT_MIN_HARD) * (1 - c);
    return dMin + (dMax - dMin) * (1 - t) + SCROLL_DELT_RAND * r;
}

// At stage 0.5 the floor is 0.5, so a tension of 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
double GameMgrTri::getGoodGoal(double playTime)
{
    const double gMin = GOOD_RATE_MIN + (GOOD_RATE_MAX - GOOD_RATE_MIN) * (1 - getStage(playTime));
    return gMin + (1 - getTension(playTime)) * (1 - gMin);
}

void GameMgrTri::startGame()
{
    switchPause(false);
    setModePlay();
}

// Content ready: the background, the two layers, the level, then the character.
void GameMgrTri::buildScene()
{
    addBackground(std::string(BG_ID));
    zonePlayer = std::make_shared<pf::Sprite>();
    zoneItem = std::make_shared<pf::Sprite>();
    if (gameContainer) {
        gameContainer->addChild(zonePlayer);
        // Added second, so items are drawn over the character.
        gameContainer->addChild(zoneItem);
    }
    // Must come before the character, whose constructor reads its start position from the level
    // template.
    prepareLevel();
    player = std::make_unique<MyPlayer>(*this, zonePlayer);
}

void GameMgrTri::prepareLevel()
{
    prevSpots.clear();
    averageIsGood.clear();
    totalAverageIsGood = 0;
    levelModel = AssetsMgr::getInstance().getAssetInstance(std::string(LEVEL_MODEL_ASSET_ID));
    resetCountdown();
    nextTimeDrawItem = 0;
    destroyItems();
    std::vector<int> good(NB_COUPLE_ITEM);
    std::vector<int> bad(NB_COUPLE_ITEM);
    std::iota(good.begin(), good.end(), 0);
    std::iota(bad.begin(), bad.end(), 0);
    // Drawing without replacement leaves each pool a shuffled order of 0 to 4, with no number
    // twice.
    for (int i = 0; i < NB_COUPLE_ITEM; ++i) {
        const int atBad = pick(static_cast<int>(bad.size()));
        poolBad[i] = bad[atBad];
        bad.erase(bad.begin() + atBad);
        const int atGood = pick(static_cast<int>(good.size()));
        poolGood[i] = good[atGood];
        good.erase(good.begin() + atGood);
    }
}

void GameMgrTri::freeScene()
{
    // The character and the items give their instances back while the layers that hold them still
    // exist.
    player.reset();
    destroyItems();
    if (levelModel) {
        UtilsMovieClip::free(*levelModel);
        levelModel->free();
        levelModel.reset();
    }
    for (pf::SpritePtr* zone : {&zonePlayer, &zoneItem}) {
        if (*zone) {
            UtilsMovieClip::free(**zone);
            zone->reset();
        }
    }
}

void GameMgrTri::initControl()
{
    pf::Runtime* rt = runtime();
    pf::DeviceServices* device = rt ? rt->findService<pf::DeviceServices>() : nullptr;
    accel = device ? device->accelerometer() : nullptr;
    if (accel) {
        accel->setRequestedUpdateInterval(pf::fromMilliseconds(ACCEL_INTERVAL));
        accelListener = accel->onUpdate([this](pf::AccelerometerEvent& event) { onAccelUpdate(event); });
    }
}

void GameMgrTri::freeControl()
{
    // The handler captures this, so it is disconnected before the sensor and its window are
    // dropped.
    accelListener.disconnect();
    accel.reset();
    accelDXs.clear();
    if (MobileDeviceMgr* device = MobileDeviceMgr::getInstance()) {
        device->setDefaultNoKeepAlive();
    }
}

void GameMgrTri::onAccelUpdate(const pf::AccelerometerEvent& event)
{
    const double x = event.accelerationX();
    // A single NaN would make the mean NaN until it had left the window.
    if (!std::isfinite(x)) {
        return;
    }
    if (accelDXs.size() > TMP_ACCEL_NB) {
        accelDXs.pop_front();
    }
    accelDXs.push_back(x);
    tiltMean = std::accumulate(accelDXs.begin(), accelDXs.end(), 0.0) / static_cast<double>(accelDXs.size());
}

void GameMgrTri::onPaused()
{
    if (MobileDeviceMgr* device = MobileDeviceMgr::getInstance()) {
        device->setDefaultNoKeepAlive();
    }
    for (const auto& item : items) {
        item->switchPause(true);
    }
}

void GameMgrTri::onResumed()
{
    if (accel) {
        // Readings from before the pause must not be averaged with new ones; tiltMean itself is
        // kept.
        accelDXs.clear();
    }
    if (MobileDeviceMgr* device = MobileDeviceMgr::getInstance()) {
        device->setDefaultKeepAlive();
    }
    for (const auto& item : items) {
        item->switchPause(false);
    }
}

// Clears the items and the draw histories so that creation starts again at time 0. The pools and
// the level template stay as prepareLevel left them.
void GameMgrTri::onReset()
{
    nextTimeDrawItem = 0;
    prevSpots.clear();
    averageIsGood.clear();
    totalAverageIsGood = 0;
    destroyItems();
    if (player) {
        player->reset();
    }
}

void GameMgrTri::destroyItems()
{
    // The set is emptied before the first item is destroyed, so the member never lists a destroyed
    // item.
    const auto live = std::move(items);
    items.clear();
    for (const auto& item : live) {
        item->destroy();
    }
}

void GameMgrTri::setModePlay()
{
    // The name matters: catching, scoring and losing lives compare modeName() with this exact
    // string.
    setMode("Play", [this](std::int32_t dt) { doModePlay(dt); });
}

void GameMgrTri::setModeLost()
{
    setMode("Lost", [this](std::int32_t dt) { doModeLost(dt); });
}

void GameMgrTri::doModePlay(std::int32_t dt)
{
    runCountdown(dt);
    if (ctrTime <= 0) {
        return;
    }
    const std::int32_t playTime = getTotalTime() - ctrTime;
    // Steps a copy, because an item that ends erases itself from the set through onItemFallen,
    // which would invalidate the iteration. The copy also keeps that item alive until its step
    // returns.
    for (const auto& item : std::vector<std::shared_ptr<MyItem>>(items)) {
        if (item->state() != MyItem::State::Finished) {
            item->doFrame(dt);
        }
    }
    // A long frame may owe several items, so this loops until the next due time lies ahead. It
    // runs after the stepping because a new item's elapsed time already covers this frame.
    while (zoneItem && playTime >= nextTimeDrawItem) {
        createItem(nextTimeDrawItem, playTime);
    }
    if (player) {
        player->doFrame(dt);
    }
}

// Items finish their fall and effects play out, but the countdown no longer runs, nothing new
// appears and nothing can be caught.
void GameMgrTri::doModeLost(std::int32_t dt)
{
    for (const auto& item : std::vector<std::shared_ptr<MyItem>>(items)) {
        if (item->state() != MyItem::State::Finished) {
            item->doFrame(dt);
        }
    }
    if (player) {
        player->doFrame(dt);
    }
}

// An item due at 1000 and created at 1016 starts 16 ms into its fall. The next due time counts
// from dueTime, not playTime, so frame delays do not add up.
void GameMgrTri::createItem(double dueTime, std::int32_t playTime)
{
    const bool good = drawNextItemIsGood(dueTime);
    const auto& pool = good ? poolGood : poolBad;
    const int itemNum = pool[pick(NB_COUPLE_ITEM)];
    const int column = drawNextSpot();
    const pf::Rectangle zone = getGameZone();
    items.push_back(std::make_shared<MyItem>(*this, zoneItem, good, itemNum, playTime - dueTime, SCROLL_TIME,
                                             getColumnX(column), zone.top(), zone.bottom()));
    nextTimeDrawItem = dueTime + getSpawnGap(dueTime, random());
}

bool GameMgrTri::drawNextItemIsGood(double playTime)
{
    const double goal = getGoodGoal(playTime);
    if (averageIsGood.size() >= AVERAGE_LEN) {
        totalAverageIsGood -= averageIsGood.front() ? 1 : 0;
        averageIsGood.pop_front();
    }
    const double share = static_cast<double>(totalAverageIsGood) / AVERAGE_LEN;
    if (share <= goal) {
        averageIsGood.push_back(true);
        ++totalAverageIsGood;
        return true;
    }
    if (!averageIsGood.empty()) {
        totalAverageIsGood -= averageIsGood.front() ? 1 : 0;
        averageIsGood.pop_front();
    }
    averageIsGood.push_back(false);
    return false;
}

// Leaves out the last three columns: after 0, 2 and 5 the choice is among 1, 3 and 4. With six
// columns at least three are free.
int GameMgrTri::drawNextSpot()
{
    std::vector<int> free;
    for (int column = 0; column < SCROLL_NB_SPOT; ++column) {
        if (std::find(prevSpots.begin(), prevSpots.end(), column) == prevSpots.end()) {
            free.push_back(column);
        }
    }
    const int column = free.empty() ? 0 : free[pick(static_cast<int>(free.size()))];
    if (prevSpots.size() >= NB_PREV_SPOT) {
        prevSpots.pop_front();
    }
    prevSpots.push_back(column);
    return column;
}

// Null when the model, its container or the child is missing; the callers then fall back to zero
// positions or an empty zone.
pf::DisplayObjectPtr GameMgrTri::templateChild(std::string_view name) const
{
    auto box = levelModel ? std::dynamic_pointer_cast<pf::DisplayObjectContainer>(levelModel->template_) : nullptr;
    return box ? box->getChildByName(std::string(name)) : nullptr;
}

pf::Point GameMgrTri::getPlayerInitPos() const
{
    const pf::DisplayObjectPtr rail = templateChild(PLAYER_RAIL_NAME);
    return rail ? pf::Point{rail->x(), rail->y()} : pf::Point{};
}

std::pair<double, double> GameMgrTri::getPlayerRailZone() const
{
    const pf::DisplayObjectPtr rail = templateChild(PLAYER_RAIL_NAME);
    if (!rail) {
        return {0, 0};
    }
    return {rail->x() - rail->width() / 2, rail->x() + rail->width() / 2};
}

// A rail from 100 to 500 becomes 20 to 580. The character still stops at the real rail, so a tilt
// of about 0.238 already aims at its end.
std::pair<double, double> GameMgrTri::getExtendedRailZone() const
{
    const auto [left, right] = getPlayerRailZone();
    const double centre = (left + right) / 2;
    const double half = (right - left) / 2 * EXTEND_ZONE_COEF;
    return {centre - half, centre + half};
}

pf::Rectangle GameMgrTri::getGameZone() const
{
    const pf::DisplayObjectPtr zone = templateChild(GAME_ZONE_NAME);
    if (!zone) {
        return {};
    }
    const double w = zone->width();
    const double h = zone->height();
    return {zone->x() - w / 2, zone->y() - h / 2, w, h};
}

// The middle of the column: in a zone from 0 to 600, column 0 is at 50 and column 5 at 550.
double GameMgrTri::getColumnX(int column) const
{
    const pf::Rectangle zone = getGameZone();
    return zone.left() + (column + 0.5) * zone.width / SCROLL_NB_SPOT;
}

// The tilt's mean (a negative reading steers right), or the pointer's x, on the extended rail. While the tilt
// window is empty (after a resume) the mean of its last sample holds, so the character keeps its course; before
// any sample the mean is 0: the rail's centre.
double GameMgrTri::getControlHorizontalDest() const
{
    const auto [left, right] = getExtendedRailZone();
    const double centre = (left + right) / 2;
    if (accel) {
        const double a = tiltMean;
        if (std::abs(a) > MAX_DX) {
            return a < 0 ? right : left;
        }
        // With the extended rail from 20 to 580, a mean of -0.1665 is half of MAX_DX and gives 300
        // + 280 / 2 = 440.
        if (a < 0) {
            return centre + (right - centre) * std::abs(a) / MAX_DX;
        }
        return centre - (centre - left) * a / MAX_DX;
    }
    if (!gameContainer) {
        return centre;
    }
    return std::clamp(gameContainer->mousePosition().x, left, right);
}

pf::Rectangle GameMgrTri::getPlayerGetZone() const
{
    return player ? player->getHitRect() : pf::Rectangle{};
}

bool GameMgrTri::canPlayerPickItem() const
{
    return modeName() == "Play";
}

void GameMgrTri::onGoodItemGot()
{
    if (modeName() != "Play") {
        return;
    }
    score += SCORE_ITEM;
    if (MyPelmoHUD* h = hud()) {
        h->updateScoreCtr(score, SCORE_INERTIA);
    }
}

void GameMgrTri::onBadItemGot()
{
    if (modeName() != "Play") {
        return;
    }
    if (life > 0) {
        --life;
        if (MyPelmoHUD* h = hud()) {
            h->updateLifeCtr(life, true, true);
        }
    }
    // The switch to the lost mode happens once, since later calls return at the mode check.
    if (life <= 0) {
        setModeLost();
        if (player) {
            player->onLost();
        }
    }
}

// Called from within the item's own step, so a reference is taken before the erase and handed to
// the runtime for a later release. An item no longer in the set is ignored.
void GameMgrTri::onItemFallen(MyItem& item)
{
    const auto found = std::find_if(items.begin(), items.end(), [&item](const auto& p) { return p.get() == &item; });
    if (found == items.end()) {
        return;
    }
    std::shared_ptr<MyItem> gone = *found;
    items.erase(found);
    gone->destroy();
    if (pf::Runtime* rt = runtime()) {
        rt->releaseLater(gone);
    }
}

// With n = 5, r = 0.1 gives 0.4 and index 0, while r = 0.2 gives 0.8 and index 1. The two end
// indexes cover half as wide a range of r as the inner ones.
int GameMgrTri::pick(int n)
{
    if (n <= 1) {
        return 0;
    }
    return std::clamp(static_cast<int>(std::lround(random() * (n - 1))), 0, n - 1);
}

// Without a runtime the result is 0, so pick returns the first entry.
double GameMgrTri::random()
{
    pf::Runtime* rt = runtime();
    return rt ? rt->random() : 0.0;
}
