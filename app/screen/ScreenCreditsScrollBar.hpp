#pragma once

#include "platform/core/Connection.hpp"
#include "platform/core/Fwd.hpp"

// The scroll bar of the credits' text overlay, over the art's clip: a track "mcTrack" and a thumb "mcThumb" laid
// from the clip's origin downwards. Dragging the thumb, or pressing the track and dragging from there, scrolls the
// target field by whole lines; the thumb follows the field's scroll position. Positions are the field's scrollV,
// 1 to maxScrollV.
class ScreenCreditsScrollBar {
public:
    static constexpr const char* TRACK_NAME = "mcTrack";
    static constexpr const char* THUMB_NAME = "mcThumb";

    ScreenCreditsScrollBar(pf::DisplayObjectContainerPtr clip, pf::TextFieldPtr target);
    ~ScreenCreditsScrollBar();
    ScreenCreditsScrollBar(const ScreenCreditsScrollBar&) = delete;
    ScreenCreditsScrollBar& operator=(const ScreenCreditsScrollBar&) = delete;

    // Takes the range from the field's current text and places the thumb.
    void update();
    int minScrollPosition() const { return 1; }
    int maxScrollPosition() const;
    int scrollPosition() const;
    // Scrolls the field (clamped) and places the thumb.
    void setScrollPosition(int line);
    bool isDragging() const { return m_dragging; }
    // Stops listening and puts the thumb and the field's scroll back as they came.
    void destroy();

private:
    double travel() const;
    void placeThumb();
    void onPress(double stageX, double stageY);
    void onMove(double stageY);
    void onRelease();
    double localY(double stageY) const;

    pf::DisplayObjectContainerPtr clip;
    pf::TextFieldPtr target;
    pf::DisplayObjectPtr track;
    pf::DisplayObjectPtr thumb;
    double m_thumbTop = 0.0;
    double m_grab = 0.0;
    bool m_dragging = false;
    bool m_destroyed = false;
    pf::Connection m_press;
    pf::Connection m_move;
    pf::Connection m_release;
};
