/*
 * Turns the gun toward the pointer and fires through a cycle of three modes: waiting, shooting and
 * a short latency. The stage listeners just record whether the screen is pressed, and the modes
 * read that flag on their next update. Shots start from the waiting mode alone, so a held press
 * fires again by passing through the latency back to waiting. Clips missing from the asset are
 * tolerated: the gun then skips the steps that need them.
 */
#include "app/game/game9/MyGun.hpp"

#include "app/game/game9/GameMgrBataille.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "framework/shell/MySystem.hpp"
#include "framework/utils/UtilsMovieClip.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/Event.hpp"
#include "platform/movie/MovieClip.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace game9 {

namespace {

pf::DisplayObjectPtr findIn(const pf::DisplayObjectPtr& parent, std::string_view name)
{
    // The cast of a null parent gives null, so lookups can be chained: without the gun, its child
    // clips come out null too.
    auto box = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(parent);
    return box ? box->getChildByName(name) : nullptr;
}

} // namespace

MyGun::MyGun(GameMgrBataille& manager, const pf::DisplayObjectContainerPtr& gameContainer)
    : gMgr(&manager)
    , gunContainer(AssetsMgr::getInstance().getAssetInstance(std::string(GUN_CONTAINER_ASSET_NAME)))
{
    if (gunContainer) {
        if (gameContainer) {
            gameContainer->addChild(gunContainer);
        }
        gun = findIn(gunContainer->content(), GUN_NAME);
        normal = std::dynamic_pointer_cast<pf::MovieClip>(findIn(gun, GUN_NORMAL_NAME));
        shoot = std::dynamic_pointer_cast<pf::MovieClip>(findIn(gun, GUN_SHOOT_NAME));
        shootFrom = findIn(gun, GUN_SHOOT_FROM_NAME);
    }
    doFollowMouse();
    if (pf::Stage* stage = MySystem::stage()) {
        stageDown = stage->addEventListener(pf::EventType::PointerDown, [this](pf::Event&) { controlDown = true; });
        stageUp = stage->addEventListener(pf::EventType::PointerUp, [this](pf::Event&) { controlDown = false; });
    }
    setModeWait();
}

MyGun::~MyGun()
{
    destroy();
}

double MyGun::aimAngle(pf::Point d)
{
    // atan2 gives 0 for right and 90 for down, so adding 90 makes up 0. Left gives 180 + 90 = 270,
    // which the wrap turns into -90.
    double theta = std::atan2(d.y, d.x) * 180 / std::numbers::pi + 90;
    if (theta > 180) {
        theta -= 360;
    }
    return theta;
}

double MyGun::getRotation() const
{
    return gun ? gun->rotation() : 0;
}

void MyGun::doFrame(std::int32_t dt)
{
    if (doMode) {
        doMode(dt);
    }
}

void MyGun::switchPause(bool paused)
{
    if (!gunContainer) {
        return;
    }
    if (paused) {
        UtilsMovieClip::recursiveStop(*gunContainer);
        return;
    }
    // The press is forgotten on resuming, so the gun needs a new one before it fires again.
    controlDown = false;
    // In "Shoot" the normal clip is hidden and the shooting clip is set by play time, so neither
    // is to be played here; showShoot starts the normal one when the shot ends.
    if (m_modeName != "Shoot" && normal) {
        UtilsMovieClip::recursivePlay(*normal);
    }
}

void MyGun::destroy()
{
    // The listeners capture this gun, so they must be disconnected before it goes away.
    stageDown.disconnect();
    stageUp.disconnect();
    doMode = nullptr;
    if (gunContainer) {
        UtilsMovieClip::free(*gunContainer);
        gunContainer->free();
        gunContainer.reset();
    }
    gun.reset();
    normal.reset();
    shoot.reset();
    shootFrom.reset();
}

pf::Point MyGun::pointer() const
{
    if (!gun || !gun->parent()) {
        return {};
    }
    return gun->parent()->mousePosition();
}

pf::Point MyGun::pointerDelta() const
{
    const pf::Point p = pointer();
    return gun ? pf::Point{p.x - gun->x(), p.y - gun->y()} : p;
}

void MyGun::doFollowMouse()
{
    if (gun) {
        const double half = GUN_AMPLITUDE_MAX / 2;
        gun->setRotation(std::clamp(aimAngle(pointerDelta()), -half, half));
    }
}

void MyGun::doDropShoot()
{
    const pf::Point d = pointerDelta();
    // The test takes the raw angle, because the gun's rotation is already clamped to the arc and
    // would pass every time. An offset of (100, -100) is at 45 degrees but only 141 away, so the
    // shot is blind; (200, -200) is 283 away and aimed.
    const bool aimed = std::abs(aimAngle(d)) <= GUN_AMPLITUDE_MAX / 2 && std::hypot(d.x, d.y) >= GUN_BLIND_SHOOT_RAY;
    const std::optional<pf::Point> dest = aimed ? std::optional<pf::Point>(pointer()) : std::nullopt;
    gMgr->dropShootFrom(shootFrom, getRotation() + GUN_RENDER_ORIENT, dest);
}

void MyGun::rewind()
{
    if (gunContainer) {
        UtilsMovieClip::recursiveGotoAndStop(*gunContainer, 1);
    }
}

void MyGun::showShoot(bool shooting)
{
    if (shoot) {
        shoot->setVisible(shooting);
    }
    if (normal) {
        normal->setVisible(!shooting);
        if (!shooting) {
            UtilsMovieClip::recursivePlay(*normal);
        }
    }
}

void MyGun::setModeWait()
{
    // Rewinding stops the normal clip as well, so it has to come before showShoot, which plays it
    // again.
    rewind();
    showShoot(false);
    m_modeName = "Wait";
    doMode = [this](std::int32_t) { doModeWait(); };
}

void MyGun::doModeWait()
{
    doFollowMouse();
    if (controlDown) {
        setModeShoot();
    }
}

void MyGun::setModeShoot()
{
    rewind();
    showShoot(true);
    ctrTime = 0;
    wasReleased = false;
    m_modeName = "Shoot";
    doMode = [this](std::int32_t dt) { doModeShoot(dt); };
    // The shot leaves along the gun's rotation, so the gun is turned to the pointer first.
    doFollowMouse();
    doDropShoot();
}

void MyGun::doModeShoot(std::int32_t dt)
{
    doFollowMouse();
    ctrTime += dt;
    // A release at any update of the shot is remembered, even if the screen is pressed again
    // before the clip ends.
    if (!controlDown) {
        wasReleased = true;
    }
    const double rate = GameMgrBataille::frameRate();
    // The frame follows elapsed time, not the number of updates: at 30 frames a second, 70 ms is
    // 2.1 frames and shows frame 3. Reaching the clip's last frame ends the shot, as does a
    // missing clip.
    const int frame = static_cast<int>(std::floor(ctrTime / (1000 / rate))) + 1;
    if (shoot && frame < shoot->totalFrames()) {
        UtilsMovieClip::recursiveGotoAndStop(*shoot, frame);
        return;
    }
    if (wasReleased) {
        setModeWait();
    } else {
        setModeShootLatency();
    }
}

void MyGun::setModeShootLatency()
{
    rewind();
    showShoot(false);
    ctrTime = 0;
    m_modeName = "ShootLatency";
    doMode = [this](std::int32_t dt) { doModeShootLatency(dt); };
}

void MyGun::doModeShootLatency(std::int32_t dt)
{
    doFollowMouse();
    ctrTime += dt;
    // A release ends the latency early. With the press held and updates of 40 ms, the third one
    // reaches 120 and goes back to waiting, whose next update fires.
    if (!controlDown || ctrTime >= SHOOT_LATENCY) {
        setModeWait();
    }
}

} // namespace game9
