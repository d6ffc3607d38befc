/*
 * Drives the character along the rail with a damped spring towards the target that the manager
 * computes from tilt or pointer. While waiting, each frame updates the speed and then the
 * position; once lost, the character stands still until a reset. The manager must already have its
 * level template when the character is built.
 */
#include "app/game/game7/MyPlayer.hpp"

#include "app/game/game7/GameMgrTri.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "framework/utils/UtilsMovieClip.hpp"
#include "platform/display/DisplayObjectContainer.hpp"

#include <algorithm>
#include <cmath>
#include <string>

MyPlayer::MyPlayer(GameMgrTri& manager, const pf::DisplayObjectContainerPtr& parent)
    : asset(AssetsMgr::getInstance().getAssetInstance(std::string(ASSET_ID)))
    , gMgr(&manager)
    , container(parent)
{
    if (asset) {
        const pf::Point start = gMgr->getPlayerInitPos();
        asset->setX(start.x);
        asset->setY(start.y);
        if (container) {
            container->addChild(asset);
        }
    }
    setModeWait();
}

MyPlayer::~MyPlayer()
{
    destroy();
}

void MyPlayer::doFrame(std::int32_t /*dt*/)
{
    if (doMode) {
        doMode();
    }
}

double MyPlayer::x() const
{
    return asset ? asset->x() : 0;
}

pf::Rectangle MyPlayer::getHitRect() const
{
    if (!asset || !asset->template_) {
        return {};
    }
    auto box = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(asset->template_);
    pf::DisplayObjectPtr hit = box ? box->getChildByName(std::string(HIT_ZONE_NAME)) : nullptr;
    if (!hit) {
        return {};
    }
    // Measured in the parent layer's frame, so that it can be compared with the items'
    // coordinates.
    return hit->getBounds(container ? container.get() : asset.get());
}

// Restores control only; position and speed carry over.
void MyPlayer::reset()
{
    setModeWait();
}

void MyPlayer::onLost()
{
    setModeLost();
}

void MyPlayer::destroy()
{
    doMode = nullptr;
    if (asset) {
        UtilsMovieClip::free(*asset);
        asset->free();
        asset.reset();
    }
    container.reset();
}

void MyPlayer::setModeWait()
{
    m_lost = false;
    doMode = [this] { doModeWait(); };
}

void MyPlayer::setModeLost()
{
    m_lost = true;
    doMode = [] {};
}

void MyPlayer::doModeWait()
{
    doControl();
}

void MyPlayer::doControl()
{
    if (!asset) {
        return;
    }
    const double target = gMgr->getControlHorizontalDest();
    const double d = target - asset->x();
    const auto [left, right] = gMgr->getPlayerRailZone();
    // Close to the target the character rests instead of trembling around it; a non-finite
    // distance stops it too.
    if (!std::isfinite(d) || std::abs(d) <= DIST_MIN) {
        speed = 0;
        return;
    }
    speed += (speed * FROT + d * SPRING) / MASSE;
    speed = std::clamp(speed, -MAX_SPEED, MAX_SPEED);
    // Approaching the target, the speed is held to a fraction of the remaining distance, which
    // limits overshoot. Motion away from it is left to the spring.
    if (d * speed > 0 && std::abs(d) * CONT_INERTIA < std::abs(speed)) {
        speed = d * CONT_INERTIA;
    }
    const double x = asset->x();
    // The target may lie beyond the rail, so the end stops the character: at 495 with speed 12 and
    // a right end of 500, it is set to 500 with speed 0.
    if (x + speed < left && speed < 0) {
        speed = 0;
        asset->setX(left);
    } else if (x + speed > right && speed > 0) {
        speed = 0;
        asset->setX(right);
    } else {
        asset->setX(x + speed);
    }
}
