/*
 * Runs a ship as a small state machine: the current mode is a stored callable that doFrame calls
 * once per display frame, going from a hidden wait through the flight to the floating. The flight
 * moves the ship itself along x, while the float moves the picture inside it, so neither disturbs
 * the other. initInZone has to come before appear, because the kind, slot and start delay come
 * from it.
 */
#include "app/game/game8/MyShip.hpp"

#include "app/device/MobileDeviceMgr.hpp"
#include "app/game/game8/GameMgrMemoire.hpp"
#include "framework/assets/AssetDesc.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "framework/display/DepthMgr.hpp"
#include "framework/utils/UtilsMovieClip.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace game8 {

MyShip::MyShip(GameMgrMemoire& manager)
    : gMgr(&manager)
{
}

MyShip::~MyShip()
{
    releasePicture();
}

void MyShip::initInZone(const pf::DisplayObjectContainerPtr& zone, DepthMgr& depth, int kind, int slot)
{
    _assetSuffix = kind;
    _nextAssetSuffix = kind;
    _slotI = slot;
    depthMgr = &depth;
    if (zone) {
        zone->addChild(self());
        depth.setDepth(self(), gMgr->getShipModelPosition(slot).y);
    }
}

void MyShip::setNextDrawAsMystery()
{
    _nextAssetSuffix = -1;
}

void MyShip::setNextDrawAs(int kind)
{
    _nextAssetSuffix = kind;
}

bool MyShip::isMystery() const
{
    const auto desc = asset ? asset->desc() : nullptr;
    return desc && desc->id == MYSTERY_ASSET_NAME;
}

void MyShip::appear()
{
    takePicture(std::string(SHIP_ASSET_RADIX) + std::to_string(_assetSuffix), 0);
    setModeWaitBeforeAppear();
}

void MyShip::swapNextDraw()
{
    // The float's height passes to the next ship picture, which goes on from there without a jump.
    // The mystery mark sits at 0, since doFloat leaves it alone.
    const double y = asset ? asset->y() : 0;
    releasePicture();
    if (_nextAssetSuffix < 0) {
        takePicture(MYSTERY_ASSET_NAME, 0);
        if (asset) {
            UtilsMovieClip::recursivePlay(*asset);
        }
    } else {
        takePicture(std::string(SHIP_ASSET_RADIX) + std::to_string(_nextAssetSuffix), y);
    }
}

void MyShip::switchPause(bool paused)
{
    if (!isMystery()) {
        return;
    }
    UtilsMovieClip::recursivePause(*asset, paused);
}

void MyShip::doFrame(std::int32_t)
{
    if (doMode) {
        doMode();
    }
}

void MyShip::destroy()
{
    setMode("Void", nullptr);
    releasePicture();
    if (parent()) {
        if (depthMgr) {
            depthMgr->freeDepth(this);
        }
        UtilsMovieClip::clearFromParent(*this);
    }
    depthMgr = nullptr;
}

void MyShip::setMode(std::string_view name, std::function<void()> operation)
{
    m_modeName = name;
    doMode = std::move(operation);
}

void MyShip::setModeWaitBeforeAppear()
{
    setVisible(false);
    ctrMode = _slotI * DELAY_WAIT_PER_SLOT;
    setMode("WaitBeforeAppear", [this] { doModeWaitBeforeAppear(); });
}

void MyShip::doModeWaitBeforeAppear()
{
    // Slot 2 starts at 60: sixty calls bring it to 0 and the next one starts the flight. Slot 0
    // starts on its first call.
    if (ctrMode <= 0) {
        setModeAppear();
    }
    --ctrMode;
}

void MyShip::setModeAppear()
{
    const pf::Point slot = gMgr->getShipModelPosition(_slotI);
    double left = 0;
    if (const MobileDeviceMgr* device = MobileDeviceMgr::getInstance()) {
        left = device->mobileFullscreenRect().left();
    }
    setY(slot.y);
    // The width is that of the picture appear took beforehand; half of it puts a picture centred
    // on its origin just outside the left edge.
    setX(left - (asset ? asset->width() / 2 : 0));
    setVisible(true);
    setMode("Appear", [this] { doModeAppear(); });
}

void MyShip::doModeAppear()
{
    const double d = gMgr->getShipModelPosition(_slotI).x - x();
    doFloat();
    if (std::abs(d) <= APPEAR_ARRIVED_DIST) {
        setX(x() + d);
        // The mode changes before the manager is told, so the callback finds the ship already
        // waiting.
        setModeWait();
        gMgr->onShipAppeared();
        return;
    }
    // A distance of 600 gives 30, cut to 20; 100 gives 5; 4 gives 0.2, raised to 0.5. That minimum
    // is below the arrival distance, so a step can't overshoot the slot.
    double step = std::clamp(d * APPEAR_INERTIA, -APPEAR_MAX_SPEED, APPEAR_MAX_SPEED);
    if (std::abs(step) < APPEAR_MIN_SPEED) {
        step = std::copysign(APPEAR_MIN_SPEED, step);
    }
    setX(x() + step);
}

void MyShip::setModeWait()
{
    setMode("Wait", [this] { doFloat(); });
}

void MyShip::doFloat()
{
    if (!asset || isMystery()) {
        return;
    }
    ++ctrFloat;
    // Count 25 gives +5 and count 75 gives -5; the remainder restarts the wave every 100 frames.
    asset->setY(std::sin(2 * std::numbers::pi * (ctrFloat % FLOAT_CYCLE) / FLOAT_CYCLE) * FLOAT_AMPLITUDE);
}

void MyShip::takePicture(std::string_view id, double y)
{
    asset = AssetsMgr::getInstance().getAssetInstance(std::string(id));
    if (asset) {
        asset->setX(0);
        asset->setY(y);
        addChild(asset);
    }
}

void MyShip::releasePicture()
{
    if (asset) {
        UtilsMovieClip::free(*asset);
        asset->free();
        asset.reset();
    }
}

} // namespace game8
