/*
 * Shows one answer card in its slot, judges a tap on it and displays the verdict. A right card
 * cross-fades into a pulsing highlight, a wrong one gets a blinking error mark, and the manager is
 * told either way. One tween handle, curTween, carries whichever animation is running, so pausing
 * and cleaning up act on that handle alone. Borrowed instances have their changed properties
 * restored before they go back.
 */
#include "app/game/game8/MyCard.hpp"

#include "app/game/game8/GameMgrMemoire.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "framework/shell/MySystem.hpp"
#include "framework/utils/UtilsMovieClip.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/tween/TweenManager.hpp"

#include <cmath>

namespace game8 {

namespace {

// Prefers the target's own runtime and falls back to the current one; null when there is neither.
pf::TweenManager* tweens(const pf::DisplayObjectPtr& target)
{
    pf::Runtime* rt = target && target->runtime() ? target->runtime() : pf::Runtime::current();
    return rt ? &rt->service<pf::TweenManager>(*rt) : nullptr;
}

} // namespace

MyCard::MyCard(GameMgrMemoire& manager, int kind, const pf::DisplayObjectContainerPtr& slot)
    : gMgr(&manager)
    , _assetSuffix(kind)
    , zone(slot)
{
    asset = takeInstance(std::string(ASSET_RADIX) + std::to_string(kind));
}

MyCard::~MyCard()
{
    destroy();
}

bool MyCard::isErrorShownAt(double seconds)
{
    // After BLINK_REPEAT cycles the mark stays on for good; before that, a cycle starts with its
    // visible part.
    const double cycle = BLINK_ON_DURATION + BLINK_OFF_DURATION;
    if (seconds >= BLINK_REPEAT * cycle) {
        return true;
    }
    return std::fmod(std::max(seconds, 0.0), cycle) < BLINK_ON_DURATION;
}

double MyCard::blinkDuration()
{
    // The extra visible part at the end lets the clock run into the lasting shown state.
    return BLINK_REPEAT * (BLINK_ON_DURATION + BLINK_OFF_DURATION) + BLINK_ON_DURATION;
}

void MyCard::testHitAndValidate()
{
    if (isJudged() || !asset) {
        return;
    }
    const pf::Stage* stage = MySystem::stage();
    if (!stage) {
        return;
    }
    const pf::Point at = stage->pointerPosition();
    // The hit test uses the template when there is one, otherwise the whole instance.
    const pf::DisplayObjectPtr shape = asset->template_ ? asset->template_ : pf::DisplayObjectPtr(asset);
    if (!shape->hitTestPoint(at.x, at.y, true)) {
        return;
    }
    if (gMgr->isMysteryItem(_assetSuffix)) {
        // The verdict is shown before the manager is told, because its reaction can change the
        // mode or end the play.
        showHighlight();
        gMgr->onSuccess();
    } else {
        showError();
        gMgr->onFail();
    }
}

void MyCard::showHighlight()
{
    highlightAsset =
        takeInstance(std::string(ASSET_RADIX) + std::to_string(_assetSuffix) + std::string(HIGHLIGHT_SUFFIX));
    if (!highlightAsset) {
        return;
    }
    highlightAsset->setAlpha(0);
    pf::TweenManager* manager = tweens(highlightAsset);
    if (!manager) {
        return;
    }
    // The callbacks hold the card weakly, so a tween does not keep it alive. This needs a card
    // owned by a shared_ptr, as drawCards creates it.
    const std::weak_ptr<MyCard> weak = weak_from_this();
    curTween = manager->to(highlightAsset, {{pf::TweenProperty::Alpha, 1}},
                           {.duration = HIGHLIGHT_DURATION,
                            .onUpdate =
                                [weak] {
                                    const auto self = weak.lock();
                                    if (self && self->asset && self->highlightAsset) {
                                        // The two pictures cross-fade: with the highlight at 0.3
                                        // the card is at 0.7.
                                        self->asset->setAlpha(1 - self->highlightAsset->alpha());
                                    }
                                },
                            .onComplete =
                                [weak] {
                                    if (const auto self = weak.lock()) {
                                        self->startPulse();
                                    }
                                }});
}

void MyCard::startPulse()
{
    if (asset) {
        asset->setAlpha(0);
    }
    pf::TweenManager* manager = highlightAsset ? tweens(highlightAsset) : nullptr;
    if (!manager) {
        return;
    }
    // Takes over the handle of the finished fade. The pulse repeats without end, so it runs until
    // destroy kills it.
    curTween =
        manager->fromTo(highlightAsset, {{pf::TweenProperty::Scale, 1}}, {{pf::TweenProperty::Scale, PULSE_SCALE}},
                        {.duration = PULSE_DURATION, .repeat = -1, .yoyo = true});
}

void MyCard::showError()
{
    errorAsset = takeInstance(std::string(ERROR_ASSET_NAME));
    if (!errorAsset) {
        return;
    }
    errorAsset->setVisible(true);
    // This sprite is not added to the display; its x serves as elapsed seconds. Linear easing over
    // a distance equal to the duration keeps the two equal, and pausing the tween pauses the
    // blinking.
    m_blinkClock = std::make_shared<pf::Sprite>();
    pf::TweenManager* manager = tweens(errorAsset);
    if (!manager) {
        return;
    }
    const std::weak_ptr<MyCard> weak = weak_from_this();
    curTween = manager->to(m_blinkClock, {{pf::TweenProperty::X, blinkDuration()}},
                           {.duration = blinkDuration(), .ease = pf::Ease::Linear, .onUpdate = [weak] {
                                if (const auto self = weak.lock()) {
                                    self->onBlinkUpdate();
                                }
                            }});
}

void MyCard::onBlinkUpdate()
{
    if (errorAsset && m_blinkClock) {
        errorAsset->setVisible(isErrorShownAt(m_blinkClock->x()));
    }
}

void MyCard::switchPause(bool paused)
{
    if (paused) {
        curTween.pause();
    } else {
        curTween.resume();
    }
}

void MyCard::destroy()
{
    // Killed first, so that no callback changes the pictures while they are being restored. The
    // null checks below let the destructor repeat this call.
    curTween.kill();
    curTween = {};
    m_blinkClock.reset();
    if (asset) {
        // A highlighted card was faded out and has to be opaque for its next user.
        asset->setAlpha(1);
        release(asset);
    }
    if (errorAsset) {
        errorAsset->setVisible(true);
        release(errorAsset);
    }
    if (highlightAsset) {
        highlightAsset->setAlpha(1);
        highlightAsset->setScaleX(1);
        highlightAsset->setScaleY(1);
        release(highlightAsset);
    }
    zone.reset();
}

std::shared_ptr<AssetInstance> MyCard::takeInstance(const std::string& id)
{
    auto instance = AssetsMgr::getInstance().getAssetInstance(id);
    // Without a slot the instance is still returned, though unattached, and still has to be
    // released.
    if (instance && zone) {
        instance->setX(0);
        instance->setY(0);
        zone->addChild(instance);
    }
    return instance;
}

// Takes the member by reference so that it ends up null, which destroy's checks rely on.
void MyCard::release(std::shared_ptr<AssetInstance>& instance)
{
    UtilsMovieClip::free(*instance);
    instance->free();
    instance.reset();
}

} // namespace game8
