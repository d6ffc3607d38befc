/*
 * Runs one shot as a small state machine: doFrame() calls the step held in doMode, first the
 * flight, then in some cases the miss explosion, and an empty doMode means the shot is over. The
 * flight leads to end() for a blind shot or when the manager answers true for the target,
 * otherwise to setModeExplode(), whose clip plays out before end(). One asset pointer serves laser
 * and explosion in turn.
 */
#include "app/game/game9/MyLaser.hpp"

#include "app/game/game9/GameMgrBataille.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "framework/shell/MySystem.hpp"
#include "framework/utils/UtilsMovieClip.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/movie/MovieClip.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace game9 {

// A NaN or infinite rate becomes 1 and a finite one is raised to at least 0.1, a flight of 10 ms.
// keepAliveMod is computed from distRate, so it must stay declared after it.
MyLaser::MyLaser(GameMgrBataille& manager, pf::DisplayObjectContainerPtr laserZone, const pf::DisplayObjectPtr& muzzle,
                 double angle, std::optional<pf::Point> point, double rate)
    : dest(point)
    , distRate(std::isfinite(rate) ? std::max(rate, MIN_DIST_RATE) : 1)
    , keepAliveMod(distRate * KEEP_ALIVE)
    , gMgr(&manager)
    , zone(std::move(laserZone))
{
    if (muzzle) {
        // These are in the space of the muzzle's parent, so they pass through global coordinates
        // to reach the laser zone's.
        const pf::Point local{muzzle->x(), muzzle->y()};
        const pf::Point global = muzzle->parent() ? muzzle->parent()->localToGlobal(local) : local;
        from = zone ? zone->globalToLocal(global) : global;
    }
    asset = AssetsMgr::getInstance().getAssetInstance(std::string(ASSET_NAME));
    if (asset) {
        if (zone) {
            zone->addChild(asset);
        }
        asset->setRotation(angle);
        asset->setX(from.x);
        asset->setY(from.y);
    }
    const double radians = angle * std::numbers::pi / 180;
    director = {std::cos(radians), std::sin(radians)};
    const double fps = MySystem::FPS() > 0 ? MySystem::FPS() : GameMgrBataille::frameRate();
    // At 25 frames per second the cap is 2 * 1000 / 25 = 80 ms, so a 200 ms tick advances the shot
    // by 80.
    MAX_DT = MAX_DT_COEF * 1000 / fps;
    m_modeName = "Run";
    doMode = [this](std::int32_t dt) { doModeRun(dt); };
}

MyLaser::~MyLaser()
{
    destroy();
}

void MyLaser::doFrame(std::int32_t dt)
{
    if (doMode) {
        doMode(dt);
    }
}

void MyLaser::doModeRun(std::int32_t frameDt)
{
    const auto dt = static_cast<std::int32_t>(std::floor(std::min(static_cast<double>(frameDt), MAX_DT)));
    curTime += dt;
    if (curTime <= keepAliveMod) {
        if (asset) {
            if (dest) {
                asset->setX(from.x + (dest->x - from.x) * curTime / KEEP_ALIVE);
                asset->setY(from.y + (dest->y - from.y) * curTime / KEEP_ALIVE);
            } else {
                asset->setX(asset->x() + SPEED * dt * director.x);
                asset->setY(asset->y() + SPEED * dt * director.y);
            }
            const double scale = MIN_SCALE + (1 - MIN_SCALE) * (1 - curTime / KEEP_ALIVE);
            asset->setScaleX(scale);
            asset->setScaleY(scale);
        }
        return;
    }
    if (!dest || gMgr->explodeOnTargetAt(*dest)) {
        end();
        return;
    }
    setModeExplode();
}

void MyLaser::setModeExplode()
{
    freeAsset();
    asset = AssetsMgr::getInstance().getAssetInstance(std::string(ASSET_EXPLODE_NAME));
    if (asset) {
        if (zone) {
            zone->addChild(asset);
        }
        const pf::Point at = dest.value_or(from);
        asset->setX(at.x);
        asset->setY(at.y);
        // The flight's formula taken at its end, so the explosion starts at the laser's last size:
        // distRate 0.5 gives 0.15 + 0.85 * 0.5 = 0.575.
        const double scale = MIN_SCALE + (1 - MIN_SCALE) * (1 - keepAliveMod / KEEP_ALIVE);
        asset->setScaleX(scale);
        asset->setScaleY(scale);
        UtilsMovieClip::recursivePlay(*asset);
    }
    m_modeName = "Explode";
    doMode = [this](std::int32_t) { doModeExplode(); };
    gMgr->onLaserExplosion(*this);
}

void MyLaser::doModeExplode()
{
    auto clip = asset ? std::dynamic_pointer_cast<pf::MovieClip>(asset->content()) : nullptr;
    // Without a clip there is no last frame to wait for, so the shot ends at once.
    if (!clip || clip->currentFrame() >= clip->totalFrames()) {
        end();
    }
}

// destroy() still works on this object after onLaserDestroyed(), so the laser must stay alive
// through that call.
void MyLaser::end()
{
    doMode = nullptr;
    m_modeName = "End";
    gMgr->onLaserDestroyed(*this);
    destroy();
}

void MyLaser::switchPause(bool paused)
{
    if (!asset) {
        return;
    }
    UtilsMovieClip::recursivePause(*asset, paused);
}

void MyLaser::freeAsset()
{
    if (asset) {
        // The flight's scale and rotation are undone before the instance is given back;
        // setModeExplode() sets no rotation of its own.
        asset->setScaleX(1);
        asset->setScaleY(1);
        asset->setRotation(0);
        UtilsMovieClip::free(*asset);
        asset->free();
        asset.reset();
    }
}

void MyLaser::destroy()
{
    doMode = nullptr;
    freeAsset();
    zone.reset();
}

} // namespace game9
