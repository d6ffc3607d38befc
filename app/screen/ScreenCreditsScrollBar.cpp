/*
 * Turns pointer movement over the slider into line scrolling of a text field, and derives the
 * thumb's place from the field. A press records where the thumb was grabbed and adds move and
 * release listeners that live as long as the drag. onMove turns the thumb's offset into a line and
 * hands it to setScrollPosition, which calls placeThumb, so the thumb rests on line positions
 * instead of following the pointer exactly.
 */
#include "app/screen/ScreenCreditsScrollBar.hpp"

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/PointerEvent.hpp"
#include "platform/text/TextField.hpp"

#include <algorithm>
#include <cmath>

ScreenCreditsScrollBar::ScreenCreditsScrollBar(pf::DisplayObjectContainerPtr slider, pf::TextFieldPtr field)
    : clip(std::move(slider))
    , target(std::move(field))
{
    if (!clip) {
        return;
    }
    track = clip->getChildByName(TRACK_NAME);
    thumb = clip->getChildByName(THUMB_NAME);
    if (thumb) {
        m_thumbTop = thumb->y();
    }
    m_press = clip->on<pf::PointerEvent>(pf::EventType::PointerDown,
                                         [this](pf::PointerEvent& event) { onPress(event.stageX(), event.stageY()); });
}

ScreenCreditsScrollBar::~ScreenCreditsScrollBar() = default;

int ScreenCreditsScrollBar::maxScrollPosition() const
{
    return target ? target->maxScrollV() : 1;
}

int ScreenCreditsScrollBar::scrollPosition() const
{
    return target ? target->scrollV() : 1;
}

void ScreenCreditsScrollBar::update()
{
    if (target) {
        target->setScrollV(target->scrollV());
    }
    placeThumb();
}

void ScreenCreditsScrollBar::setScrollPosition(int line)
{
    if (!target || m_destroyed) {
        return;
    }
    target->setScrollV(std::clamp(line, minScrollPosition(), maxScrollPosition()));
    placeThumb();
}

double ScreenCreditsScrollBar::travel() const
{
    if (!track || !thumb) {
        return 0.0;
    }
    return std::max(0.0, track->height() - thumb->height());
}

void ScreenCreditsScrollBar::placeThumb()
{
    if (!thumb) {
        return;
    }
    const int range = maxScrollPosition() - minScrollPosition();
    const double share = range > 0 ? static_cast<double>(scrollPosition() - minScrollPosition()) / range : 0.0;
    thumb->setY(m_thumbTop + share * travel());
}

double ScreenCreditsScrollBar::localY(double stageY) const
{
    return clip->globalToLocal({0.0, stageY}).y;
}

void ScreenCreditsScrollBar::onPress(double /*stageX*/, double stageY)
{
    if (m_destroyed || !thumb || !clip->stage() || maxScrollPosition() <= minScrollPosition()) {
        return;
    }
    const double y = localY(stageY);
    const double thumbHeight = thumb->height();
    // A press on the track moves the thumb's middle there first.
    m_grab = (y >= thumb->y() && y <= thumb->y() + thumbHeight) ? y - thumb->y() : thumbHeight / 2;
    m_dragging = true;
    // Move and release are heard on the stage, so a drag continues and ends even when the pointer
    // has left the slider.
    pf::Stage& stage = *clip->stage();
    m_move = stage.on<pf::PointerEvent>(pf::EventType::PointerMove,
                                        [this](pf::PointerEvent& event) { onMove(event.stageY()); });
    m_release = stage.on<pf::PointerEvent>(pf::EventType::PointerUp, [this](pf::PointerEvent&) { onRelease(); });
    onMove(stageY);
}

void ScreenCreditsScrollBar::onMove(double stageY)
{
    if (!m_dragging) {
        return;
    }
    const double span = travel();
    const double top = std::clamp(localY(stageY) - m_grab - m_thumbTop, 0.0, span);
    const int range = maxScrollPosition() - minScrollPosition();
    const int line = minScrollPosition() + (span > 0 ? static_cast<int>(std::lround(top / span * range)) : 0);
    setScrollPosition(line);
}

void ScreenCreditsScrollBar::onRelease()
{
    m_dragging = false;
    m_move.disconnect();
    m_release.disconnect();
}

void ScreenCreditsScrollBar::destroy()
{
    if (m_destroyed) {
        return;
    }
    // Ends a drag still in progress, dropping the stage listeners that hold a pointer to this
    // object.
    onRelease();
    m_press.disconnect();
    if (target) {
        target->setScrollV(1);
    }
    if (thumb) {
        thumb->setY(m_thumbTop);
    }
    m_destroyed = true;
}
