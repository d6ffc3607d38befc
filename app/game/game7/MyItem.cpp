/*
 * Moves one item through its life as a function of elapsed time: a fall, then possibly an effect,
 * then removal. The installed mode does the work of a step and picks its successor, while the
 * state tells the manager how far the item has come. One asset slot serves both picture and
 * effect, so the picture is given back before the effect takes its place.
 */
#include "app/game/game7/MyItem.hpp"

#include "app/device/MobileDeviceMgr.hpp"
#include "app/game/game7/GameMgrTri.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "framework/utils/UtilsMovieClip.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/movie/MovieClip.hpp"

#include <string>

MyItem::MyItem(GameMgrTri& manager, const pf::DisplayObjectContainerPtr& parent, bool isGood, int itemNum,
               double elapsed, double total, double x, double startY, double endY)
    : good(isGood)
    , curDT(elapsed)
    , totalDT(total > 0 ? total : 1)
    , fromY(startY)
    , toY(endY)
    , m_x(x)
    , asset(AssetsMgr::getInstance().getAssetInstance(
          std::string(ASSET_RADIX) + std::string(isGood ? GOOD_AFFIX : BAD_AFFIX) + std::to_string(itemNum)))
    , gMgr(&manager)
    , container(parent)
{
    if (asset) {
        asset->setX(m_x);
        // Places a late item where it should be by now: 270 of 2700 ms on a fall from 0 to 540
        // gives 54.
        asset->setY(fromY + (toY - fromY) * curDT / totalDT);
        if (container) {
            container->addChild(asset);
        }
        // A bitmap clip starts itself on first reaching the stage: the picture falls stopped on its first frame.
        UtilsMovieClip::recursiveStop(*asset);
    }
    doMode = [this](std::int32_t dt) { doModeFall(dt); };
}

MyItem::~MyItem()
{
    destroy();
}

void MyItem::doFrame(std::int32_t dt)
{
    if (doMode) {
        doMode(dt);
    }
}

void MyItem::switchPause(bool paused)
{
    if (!asset) {
        return;
    }
    UtilsMovieClip::recursivePause(*asset, paused);
}

void MyItem::destroy()
{
    doMode = nullptr;
    m_state = State::Finished;
    releaseAsset();
    container.reset();
}

double MyItem::x() const
{
    return m_x;
}

double MyItem::y() const
{
    return asset ? asset->y() : 0;
}

void MyItem::doModeFall(std::int32_t dt)
{
    const pf::Rectangle hit = gMgr->getPlayerGetZone();
    curDT += dt;
    const double newY = fromY + (toY - fromY) * curDT / totalDT;
    const double curY = y();
    // Tests the path of the step, not only its end: with a zone from 500 to 520, a step from 495
    // to 530 is a catch, but one from 510 to 530 is not.
    if (gMgr->canPlayerPickItem() && hit.left() <= m_x && m_x <= hit.right() && newY >= hit.top() &&
        (curY < hit.top() || newY <= hit.bottom())) {
        releaseAsset();
        showEffect(good ? EFFECT_STAR_AFFIX : EFFECT_EXPLODE_AFFIX, (hit.top() + hit.bottom()) / 2);
        m_state = State::Get;
        if (good) {
            gMgr->onGoodItemGot();
        } else {
            gMgr->onBadItemGot();
        }
        return;
    }
    // Only good items burst here; bad ones fall on to the end of their time. A visible bottom of
    // 640 puts the line at 580.
    if (good && newY > visibleBottom() - BOTTOM_SCREEN_BORDER) {
        releaseAsset();
        showEffect(EFFECT_EXPLODE_AFFIX, visibleBottom() - BOTTOM_SCREEN_BORDER);
        m_state = State::Explode;
        gMgr->onGoodItemExplode();
        return;
    }
    // Looks one step ahead: at 2690 of 2700 ms with a dt of 16 the item ends now.
    if (curDT + dt >= totalDT) {
        finish();
        return;
    }
    if (asset) {
        asset->setY(newY);
    }
}

void MyItem::doModeEffect()
{
    auto clip = asset ? std::dynamic_pointer_cast<pf::MovieClip>(asset->content()) : nullptr;
    // A missing effect, or one whose content is no movie clip, ends the item at once.
    if (!clip || clip->currentFrame() >= clip->totalFrames()) {
        finish();
    }
}

void MyItem::showEffect(std::string_view affix, double atY)
{
    asset = AssetsMgr::getInstance().getAssetInstance(std::string(ASSET_RADIX) + std::string(affix));
    if (asset) {
        asset->setX(m_x);
        asset->setY(atY);
        if (container) {
            container->addChild(asset);
        }
        UtilsMovieClip::recursivePlay(*asset);
    }
    doMode = [this](std::int32_t) { doModeEffect(); };
}

void MyItem::releaseAsset()
{
    if (asset) {
        UtilsMovieClip::free(*asset);
        asset->free();
        asset.reset();
    }
}

void MyItem::finish()
{
    doMode = nullptr;
    m_state = State::Finished;
    // The manager destroys the item in this call, so nothing may follow it.
    gMgr->onItemFallen(*this);
}

double MyItem::visibleBottom() const
{
    if (const MobileDeviceMgr* device = MobileDeviceMgr::getInstance()) {
        return device->mobileFullscreenRect().bottom();
    }
    return 640;
}
