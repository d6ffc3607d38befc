/*
 * Builds the battle scene, drives it frame by frame and carries messages between the gun, the
 * lasers and the waves. In play, a frame updates the gun, then the lasers, then the waves, and
 * last the countdown. A shot goes from the gun through dropShootFrom into the laser list, and a
 * hit is passed on to the waves by explodeOnTargetAt. The waves hold on to the level zone and its
 * depth manager, so these are built before them and freed after them.
 */
#include "app/game/game9/GameMgrBataille.hpp"

#include "app/game/game9/MyGun.hpp"
#include "app/game/game9/MyLaser.hpp"
#include "app/game/game9/MyPatterns.hpp"
#include "app/game/hud/MyPelmoHUD.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "framework/display/DepthMgr.hpp"
#include "framework/shell/MySystem.hpp"
#include "framework/utils/UtilsMovieClip.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"

#include <algorithm>
#include <cmath>
#include <string>

GameMgrBataille::GameMgrBataille()
    : GameMgrFrame(MyPelmoHUD::TYPE_SCORE_TIME_LIFE, true)
{
}

GameMgrBataille::~GameMgrBataille() = default;

double GameMgrBataille::fromScaleToDistRate(double scale)
{
    // A NaN would pass through the clamp unchanged, so a scale that isn't finite counts as far
    // away.
    if (!std::isfinite(scale)) {
        return 1;
    }
    // MAX_DIST_SCALE is the smaller number, the scale at the greatest distance, and so the clamp's
    // lower bound. A scale of 0.55 gives 1 - 0.45 / 0.9 = 0.5.
    const double s = std::clamp(scale, MAX_DIST_SCALE, MIN_DIST_SCALE);
    return 1 - (s - MAX_DIST_SCALE) / (MIN_DIST_SCALE - MAX_DIST_SCALE);
}

std::optional<int> GameMgrBataille::readDecorDepth(std::string_view name)
{
    if (!name.starts_with(DECOR_RADIX)) {
        return std::nullopt;
    }
    std::string_view rest = name.substr(DECOR_RADIX.size());
    // "mcDecor12_3" leaves "12" and gives 12; without a separator the whole rest is kept.
    // "mcDecor_4" leaves nothing and gives no depth.
    rest = rest.substr(0, rest.find(DECOR_DEPTH_SEP));
    int depth = 0;
    std::size_t digits = 0;
    // The bound is tested before a digit is added, so the result stays at or below 999999 and
    // can't overflow; "1234567" is cut to 123456.
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9' && depth < 100000) {
        depth = depth * 10 + (rest[digits] - '0');
        ++digits;
    }
    if (digits == 0) {
        return std::nullopt;
    }
    return depth;
}

double GameMgrBataille::frameRate()
{
    const pf::Stage* stage = MySystem::stage();
    const double rate = stage ? stage->frameRate() : 0;
    return rate > 0 ? rate : DEFAULT_FRAME_RATE;
}

double GameMgrBataille::random()
{
    pf::Runtime* rt = runtime();
    return rt ? rt->random() : 0.0;
}

void GameMgrBataille::releaseLater(std::shared_ptr<const void> object)
{
    if (pf::Runtime* rt = runtime()) {
        rt->releaseLater(std::move(object));
    }
}

void GameMgrBataille::startGame()
{
    switchPause(false);
    if (myPatterns) {
        myPatterns->start();
    }
    setModeGame();
}

void GameMgrBataille::buildScene()
{
    // The order of these calls sets the stacking, as later children are drawn in front.
    // initPatterns also dereferences the depth manager that initLevel creates.
    addBackground(std::string(BG_ID));
    initLevel();
    initPatterns();
    initGun();
}

void GameMgrBataille::initLevel()
{
    levelZone = std::make_shared<pf::Sprite>();
    if (gameContainer) {
        gameContainer->addChild(levelZone);
    }
    depthMgr = std::make_unique<DepthMgr>(levelZone);
    decors.clear();
    // The template serves as a list: a child's name gives the depth and its class name the asset
    // to take. The template itself isn't added to the scene and is given back at the end.
    std::shared_ptr<AssetInstance> model =
        AssetsMgr::getInstance().getAssetInstance(std::string(LVL_TEMPLATE_ASSET_NAME));
    auto box = model ? std::dynamic_pointer_cast<pf::DisplayObjectContainer>(model->content()) : nullptr;
    if (box) {
        for (const pf::DisplayObjectPtr& child : std::vector<pf::DisplayObjectPtr>(box->children())) {
            const std::optional<int> depth = readDecorDepth(child->name());
            if (!depth) {
                if (child->name().starts_with(DECOR_RADIX)) {
                    MySystem::traceDebug("WARNING : GameMgrBataille::initLevel : décor sans profondeur : " +
                                         child->name());
                }
                continue;
            }
            std::shared_ptr<AssetInstance> decor = AssetsMgr::getInstance().getAssetInstance(child->className());
            if (!decor) {
                MySystem::traceDebug("WARNING : GameMgrBataille::initLevel : décor introuvable : " +
                                     child->className());
                continue;
            }
            levelZone->addChild(decor);
            depthMgr->setDepth(decor, *depth);
            decors.push_back(decor);
        }
    }
    if (model) {
        UtilsMovieClip::recursiveGotoAndStop(*model, 1);
        model->free();
    }
}

void GameMgrBataille::initPatterns()
{
    myPatterns = std::make_unique<game9::MyPatterns>(*this, levelZone, *depthMgr);
}

void GameMgrBataille::initGun()
{
    lasers.clear();
    laserZone = std::make_shared<pf::Sprite>();
    // The zone joins the container before the gun adds itself, which keeps the lasers behind the
    // gun.
    if (gameContainer) {
        gameContainer->addChild(laserZone);
    }
    gun = std::make_unique<game9::MyGun>(*this, gameContainer);
}

void GameMgrBataille::freeScene()
{
    // Users go before what they use: lasers before their zone, waves before the level zone and
    // depth manager. The depth manager goes last because the decor loop still needs it.
    destroyLasers();
    if (laserZone) {
        UtilsMovieClip::free(*laserZone);
        laserZone.reset();
    }
    gun.reset();
    myPatterns.reset();
    for (const auto& decor : decors) {
        if (depthMgr) {
            depthMgr->freeDepth(decor.get());
        }
        UtilsMovieClip::free(*decor);
        decor->free();
    }
    decors.clear();
    if (levelZone) {
        UtilsMovieClip::free(*levelZone);
        levelZone.reset();
    }
    depthMgr.reset();
}

void GameMgrBataille::destroyLasers()
{
    // The list is moved out first, so an onLaserDestroyed call arriving during the loop finds an
    // empty list and can't disturb the iteration.
    for (const auto& laser : std::vector<std::shared_ptr<game9::MyLaser>>(std::move(lasers))) {
        laser->destroy();
    }
    lasers.clear();
}

void GameMgrBataille::onPaused()
{
    if (gun) {
        gun->switchPause(true);
    }
    for (const auto& laser : lasers) {
        laser->switchPause(true);
    }
    if (myPatterns) {
        myPatterns->switchPause(true);
    }
}

void GameMgrBataille::onResumed()
{
    if (gun) {
        gun->switchPause(false);
    }
    for (const auto& laser : lasers) {
        laser->switchPause(false);
    }
    if (myPatterns) {
        myPatterns->switchPause(false);
    }
}

void GameMgrBataille::onReset()
{
    // Assigning a new object directly would build the new waves before destroying the old ones;
    // the reset makes sure the old ones are gone first.
    myPatterns.reset();
    if (levelZone && depthMgr) {
        initPatterns();
    }
    destroyLasers();
}

void GameMgrBataille::setModeGame()
{
    setMode("Game", [this](std::int32_t dt) { doModeGame(dt); });
}

void GameMgrBataille::doModeGame(std::int32_t dt)
{
    if (gun) {
        gun->doFrame(dt);
    }
    // A laser may leave the list during its own update or another's, so the loop walks a copy,
    // which also keeps the lasers alive. The search skips those already removed. The gun has run
    // before, so a laser it has just fired gets its first update in this same frame.
    for (const auto& laser : std::vector<std::shared_ptr<game9::MyLaser>>(lasers)) {
        if (std::find(lasers.begin(), lasers.end(), laser) != lasers.end()) {
            laser->doFrame(dt);
        }
    }
    if (myPatterns) {
        myPatterns->doFrame(dt);
    }
    // A play that ended in this frame sends no more time.
    if (!isPause) {
        runCountdown(dt);
    }
}

void GameMgrBataille::onItemDestroyedWithScore(int points)
{
    score += points;
    if (MyPelmoHUD* h = hud()) {
        h->updateScoreCtr(score, SCORE_INERTIA);
    }
}

void GameMgrBataille::onPlayerHurt()
{
    // Several characters may get away in one frame: with one life left, the first takes it to 0
    // and the others are ignored, so the count can't go negative.
    if (isPause || life <= 0) {
        return;
    }
    --life;
    if (MyPelmoHUD* h = hud()) {
        h->updateLifeCtr(life, true, true);
    }
}

void GameMgrBataille::dropShootFrom(const pf::DisplayObjectPtr& from, double angle, std::optional<pf::Point> dest)
{
    // A blind shot, or one with no character under its aim, keeps the full flight share of 1.
    // Otherwise the target's scale sets it, so a nearer character gives a smaller share.
    double rate = 1;
    if (dest && myPatterns) {
        if (std::shared_ptr<AssetInstance> target = myPatterns->getHighestTargetAt(*dest)) {
            rate = fromScaleToDistRate(target->scaleX());
        }
    }
    lasers.push_back(std::make_shared<game9::MyLaser>(*this, laserZone, from, angle, dest, rate));
}

bool GameMgrBataille::explodeOnTargetAt(pf::Point point)
{
    return myPatterns && myPatterns->explodeHighestTargetAt(point);
}

void GameMgrBataille::onLaserDestroyed(game9::MyLaser& laser)
{
    const auto found =
        std::find_if(lasers.begin(), lasers.end(), [&laser](const auto& live) { return live.get() == &laser; });
    if (found != lasers.end()) {
        // The laser may be calling from one of its own methods. Handing over a reference before
        // the erase keeps it alive until that method has returned.
        releaseLater(*found);
        lasers.erase(found);
    }
}

void GameMgrBataille::onLaserExplosion(game9::MyLaser& /*laser*/)
{
}
