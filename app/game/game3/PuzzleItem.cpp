/*
 * Drives one draggable part as a state machine whose mode is a member function pointer, run once
 * per tick. Waiting leads to a drag start and then to following the pointer; a release from either
 * ends in the final place or in a glide back to waiting. Position is set on the container itself,
 * rotation and alpha on the pictures, which are fetched through AssetsMgr and given back in
 * destroy. The level tells whether the press is held and a drag is free, and it is told when the
 * player picks up or releases the part.
 */
#include "app/game/game3/PuzzleItem.hpp"

#include "app/game/game3/PuzzleLevel.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "framework/shell/MySystem.hpp"
#include "framework/utils/UtilsMovieClip.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Stage.hpp"

#include <algorithm>
#include <cmath>

namespace game3 {

namespace {

void setPointerInput(const pf::DisplayObjectPtr& object, bool on)
{
    if (!object) {
        return;
    }
    object->setMouseEnabled(on);
    // A container's children are switched as well, or they could still take pointer events.
    if (auto container = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(object)) {
        container->setMouseChildren(on);
    }
}

} // namespace

PuzzleItem::PuzzleItem(PuzzleLevel& level, pf::DisplayObjectPtr startMarker, pf::DisplayObjectPtr finalMarker)
    : lvl(&level)
    , model(std::move(startMarker))
    , finalModel(std::move(finalMarker))
{
    if (model) {
        m_id = model->className();
        m_startX = model->x();
        m_startY = model->y();
        m_startRotation = model->rotation();
    }
    // Without a final marker the start place is also the goal, so both rotation distances below
    // become 0.
    if (!finalModel) {
        finalModel = model;
    }
    if (finalModel) {
        m_finalX = finalModel->x();
        m_finalY = finalModel->y();
        m_finalRotation = finalModel->rotation();
    }
    setX(m_startX);
    setY(m_startY);

    // The order of these calls is the drawing order: shadow at the bottom, then the picture, the
    // highlight on top.
    shade = addPicture(m_id + std::string(SHADE_ASSET_SUFFIX));
    if (shade) {
        shade->setRotation(m_startRotation);
        shade->setX(SHADE_DX);
        shade->setY(SHADE_DY);
        shade->setAlpha(1);
    }
    asset = addPicture(m_id);
    if (asset) {
        setPointerInput(asset->export_, false);
        if (asset->template_) {
            asset->template_->setUseHandCursor(true);
            asset->template_->setVisible(true);
            // Alpha 0 rather than invisible: the hit shape is not seen but can still show the hand
            // cursor.
            asset->template_->setAlpha(0);
        }
        asset->setRotation(m_startRotation);
        asset->setAlpha(1);
    }
    glow = addPicture(m_id + std::string(GLOW_ASSET_SUFFIX));
    if (glow) {
        setPointerInput(glow, false);
        glow->setRotation(m_startRotation);
        glow->setVisible(false);
    }

    ROT_DRAG_MAX_DIST = std::hypot(m_finalX - m_startX, m_finalY - m_startY);
    // Markers 200 apart give the limits 70 and 200; markers 40 apart give 40 for both, so the part
    // switches between its two rotations with nothing in between.
    ROT_DRAG_MIN_DIST = std::min(ROT_DRAG_MIN_DIST_MAX, ROT_DRAG_MAX_DIST);
    setModeVoid();
}

PuzzleItem::~PuzzleItem()
{
    destroy();
}

std::shared_ptr<AssetInstance> PuzzleItem::addPicture(const std::string& id)
{
    auto instance = AssetsMgr::getInstance().getAssetInstance(id);
    if (!instance) {
        MySystem::traceDebug("WARNING : PuzzleItem::PuzzleItem : asset=" + id + " ; pas d'instance");
        // The part goes on without this picture; later code tests each picture for null.
        return nullptr;
    }
    instance->setX(0);
    instance->setY(0);
    addChild(instance);
    return instance;
}

void PuzzleItem::onPuzzleStarted()
{
    // A part the level has already put in place must keep its mode, or the player could drag it
    // away.
    if (!isOnFinal()) {
        setModeWait();
    }
}

void PuzzleItem::doFrame(std::int32_t)
{
    (this->*doMode)();
}

bool PuzzleItem::isOnFinal() const
{
    // The installed mode is itself the mark for being in place; there is no separate flag to keep
    // in step.
    return doMode == &PuzzleItem::doModeReleaseOnFinal;
}

void PuzzleItem::forceItemOnFinal()
{
    if (asset) {
        asset->setAlpha(1);
        asset->setVisible(true);
        asset->setRotation(m_finalRotation);
        if (asset->template_) {
            asset->template_->setUseHandCursor(false);
        }
    }
    if (glow) {
        glow->setVisible(false);
    }
    if (shade) {
        shade->setVisible(false);
    }
    setX(m_finalX);
    setY(m_finalY);
    setModeReleaseOnFinal();
}

void PuzzleItem::destroy()
{
    // The empty mode makes a later doFrame harmless once the pictures are gone.
    setModeVoid();
    if (asset) {
        setPointerInput(asset->export_, true);
        if (asset->template_) {
            asset->template_->setUseHandCursor(false);
            asset->template_->setVisible(false);
            asset->template_->setAlpha(1);
        }
    }
    if (glow) {
        setPointerInput(glow, true);
    }
    // The pictures go back with neutral alpha, visibility and rotation, so that no state of this
    // part stays on them. Each pointer is then cleared, which lets the destructor call destroy
    // again.
    for (std::shared_ptr<AssetInstance>* picture : {&shade, &asset, &glow}) {
        if (*picture) {
            (*picture)->setAlpha(1);
            (*picture)->setVisible(true);
            (*picture)->setRotation(0);
            UtilsMovieClip::free(**picture);
            (*picture)->free();
            picture->reset();
        }
    }
    model.reset();
    finalModel.reset();
    if (parent()) {
        UtilsMovieClip::clearFromParent(*this);
    }
}

double PuzzleItem::wrapAngle(double degrees)
{
    // One turn is added or taken at most, which is enough for the difference of two angles within
    // -180 to 180: 350 becomes -10, and -200 becomes 160.
    if (degrees > 180) {
        return degrees - 360;
    }
    if (degrees < -180) {
        return degrees + 360;
    }
    return degrees;
}

double PuzzleItem::targetRotation(double d) const
{
    if (d >= ROT_DRAG_MAX_DIST) {
        return m_startRotation;
    }
    if (d > ROT_DRAG_MIN_DIST) {
        // The cube holds most of the turn back until the part is near. With limits 70 and 200, d =
        // 135 gives k = 0.5^3 = 0.125, so a turn from 0 to 80 degrees stands at 10. The checks
        // above make sure the divisor is greater than 0.
        const double k = std::pow(1 - (d - ROT_DRAG_MIN_DIST) / (ROT_DRAG_MAX_DIST - ROT_DRAG_MIN_DIST), ROT_DRAG_DEG);
        return m_startRotation + k * wrapAngle(m_finalRotation - m_startRotation);
    }
    return m_finalRotation;
}

double PuzzleItem::distanceToFinal() const
{
    return std::hypot(m_finalX - x(), m_finalY - y());
}

double PuzzleItem::distanceToStart() const
{
    return std::hypot(m_startX - x(), m_startY - y());
}

void PuzzleItem::setMode(std::string_view name, Mode mode)
{
    m_modeName = name;
    doMode = mode;
}

void PuzzleItem::setModeVoid()
{
    setMode("Void", &PuzzleItem::doModeVoid);
}

void PuzzleItem::setModeWait()
{
    setMode("Wait", &PuzzleItem::doModeWait);
}

void PuzzleItem::doModeWait()
{
    // The press is polled, not taken from an event, so sliding onto the part with the press held
    // picks it up too.
    if (lvl->isDragFree() && lvl->isControlDown() && isPointerOnHitShape()) {
        setModeStartDrag();
    }
    easeRotation();
}

void PuzzleItem::setModeStartDrag()
{
    if (auto layer = parentPtr()) {
        const int top = layer->numChildren() - 1;
        if (top >= 0 && layer->getChildAt(top).get() != this) {
            // The part comes to the top by trading places with the topmost one; the others keep
            // their order.
            layer->swapChildren(this, layer->getChildAt(top).get());
        }
    }
    const pf::Point pointer = pointerInLayer();
    // Keeping the offset stops the part from jumping to the pointer: with x at 300 and the pointer
    // at 310, dragDX is -10.
    dragDX = x() - pointer.x;
    dragDY = y() - pointer.y;
    ctrFade = 0;
    if (glow) {
        glow->setVisible(true);
        glow->setAlpha(0);
    }
    setMode("StartDrag", &PuzzleItem::doModeStartDrag);
    lvl->onItemDragged(*this);
}

void PuzzleItem::doModeStartDrag()
{
    // A release in the middle of the fade leaves the alphas as they are, and setModeReleaseOut
    // goes on from there.
    if (!lvl->isControlDown()) {
        release();
        return;
    }
    ++ctrFade;
    if (ctrFade >= GLOW_FADE_DURATION) {
        setModeFollow();
        return;
    }
    // On the third tick r is 0.3: the picture is at alpha 0.7 and the highlight at 0.3.
    const double r = static_cast<double>(ctrFade) / GLOW_FADE_DURATION;
    for (const auto& picture : {asset, shade}) {
        if (picture) {
            picture->setAlpha(1 - r);
        }
    }
    if (glow) {
        glow->setAlpha(r);
    }
    followPointer();
    easeRotation();
}

void PuzzleItem::setModeFollow()
{
    for (const auto& picture : {asset, shade}) {
        if (picture) {
            picture->setVisible(false);
            // Alpha 0 matters although the picture is hidden: setModeReleaseOut reads it to start
            // the fade back from zero.
            picture->setAlpha(0);
        }
    }
    if (glow) {
        glow->setVisible(true);
        glow->setAlpha(1);
    }
    setMode("Follow", &PuzzleItem::doModeFollow);
}

void PuzzleItem::doModeFollow()
{
    if (!lvl->isControlDown()) {
        release();
        return;
    }
    followPointer();
    easeRotation();
}

void PuzzleItem::release()
{
    if (distanceToFinal() <= ROT_DRAG_MATCH_DIST) {
        // The part is put in place before the level is told, so isOnFinal is already true when the
        // level asks.
        forceItemOnFinal();
        lvl->onItemReleased();
    } else {
        setModeReleaseOut();
    }
}

void PuzzleItem::setModeReleaseOnFinal()
{
    setMode("ReleaseOnFinal", &PuzzleItem::doModeReleaseOnFinal);
}

// The fade back starts at the alpha reached so far. Released on the third tick, the picture is at
// 0.7, so the counter starts at 7 and three more ticks finish the fade.
void PuzzleItem::setModeReleaseOut()
{
    // A small margin keeps 0.7 from reading as 6.999...
    ctrFade = asset ? static_cast<std::int32_t>(std::floor(asset->alpha() * GLOW_FADE_DURATION + 1e-9)) : 0;
    for (const auto& picture : {asset, shade}) {
        if (picture) {
            picture->setVisible(true);
        }
    }
    setMode("ReleaseOut", &PuzzleItem::doModeReleaseOut);
    lvl->onItemReleased();
}

void PuzzleItem::doModeReleaseOut()
{
    const double s = distanceToStart();
    ++ctrFade;
    if (ctrFade >= GLOW_FADE_DURATION) {
        for (const auto& picture : {asset, shade}) {
            if (picture) {
                picture->setAlpha(1);
            }
        }
        if (glow) {
            glow->setAlpha(0);
            glow->setVisible(false);
        }
    } else {
        const double r = static_cast<double>(ctrFade) / GLOW_FADE_DURATION;
        for (const auto& picture : {asset, shade}) {
            if (picture) {
                picture->setAlpha(r);
            }
        }
        if (glow) {
            glow->setAlpha(1 - r);
        }
    }
    // Easing alone would never quite arrive, so the last 5 units are jumped. The part can be
    // picked up again only when both the glide and the fade are done.
    if (s <= RELEASE_OUT_DIST) {
        setX(m_startX);
        setY(m_startY);
        if (ctrFade >= GLOW_FADE_DURATION) {
            setModeWait();
        }
    } else {
        // Each tick covers a third of the way left: from 100 units to 67, then to about 45.
        setX(x() + (m_startX - x()) * RELEASE_OUT_INERTIA);
        setY(y() + (m_startY - y()) * RELEASE_OUT_INERTIA);
    }
    easeRotation();
}

void PuzzleItem::followPointer()
{
    const pf::Point pointer = pointerInLayer();
    // A part 40 units behind moves 10 this tick and 30 the next tick's gap remains if the pointer
    // rests.
    setX(x() + (pointer.x + dragDX - x()) * MOUSE_INERTIA);
    setY(y() + (pointer.y + dragDY - y()) * MOUSE_INERTIA);
}

void PuzzleItem::easeRotation()
{
    if (!asset) {
        return;
    }
    const double target = targetRotation(distanceToFinal());
    // Wrapping the difference turns the part the short way: from 170 to -170 is 20 degrees, not
    // -340, and this tick makes 6.6 of them.
    const double delta = wrapAngle(target - asset->rotation());
    setPicturesRotation(asset->rotation() + ROT_DRAG_INERTIA * delta);
}

void PuzzleItem::setPicturesRotation(double degrees)
{
    // Hidden pictures are turned too, so a cross-fade shows no jump in rotation.
    for (const auto& picture : {shade, asset, glow}) {
        if (picture) {
            picture->setRotation(degrees);
        }
    }
}

bool PuzzleItem::isPointerOnHitShape() const
{
    const pf::Stage* stage = MySystem::stage();
    if (!stage || !asset) {
        return false;
    }
    const pf::Point at = stage->pointerPosition();
    // Without a separate hit shape the picture's own content is tested.
    const pf::DisplayObjectPtr shape = asset->template_ ? asset->template_ : asset->content();
    return shape && shape->hitTestPoint(at.x, at.y, true);
}

pf::Point PuzzleItem::pointerInLayer() const
{
    const pf::Stage* stage = MySystem::stage();
    if (!stage) {
        return {x(), y()};
    }
    const pf::Point at = stage->pointerPosition();
    const pf::DisplayObjectContainer* layer = parent();
    // The part's x and y are in its parent's coordinates, so the pointer has to be converted
    // before the two are compared.
    return layer ? layer->globalToLocal(at) : at;
}

} // namespace game3
