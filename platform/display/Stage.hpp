#pragma once

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/PointerInput.hpp"
#include "platform/display/RenderQuality.hpp"

#include <cstdint>
#include <memory>

namespace pf {

// The root of the display tree, in screen pixels, top-left aligned, never scaled by the platform. Made by the
// Runtime. Its application dispatcher hears the native application's key, activation and deactivation events.
// A change of size or quality marks the stage itself as changed: the whole stage is redrawn.
class Stage : public DisplayObjectContainer {
    struct Passkey {};

public:
    static std::shared_ptr<Stage> create(Runtime& runtime, int width, int height);
    Stage(Passkey, Runtime& runtime, int width, int height);

    DisplayKind kind() const override { return DisplayKind::Stage; }
    Runtime& runtime() const { return m_runtime; }

    int stageWidth() const { return m_width; }
    int stageHeight() const { return m_height; }
    void setStageSize(int width, int height);
    double frameRate() const;
    void setFrameRate(double fps);
    RenderQuality quality() const { return m_quality; }
    void setQuality(RenderQuality quality);

    Point pointerPosition() const { return m_pointer.position(); }
    PointerInput& pointer() { return m_pointer; }

    // Native input, each a full dispatch. Key events go to the application dispatcher, then to the stage; the
    // result is false when a listener prevented the default action.
    bool keyDown(std::uint32_t keyCode);
    bool keyUp(std::uint32_t keyCode);
    void activate();
    void deactivate();
    bool isActive() const { return m_active; }
    EventDispatcher& application() { return *m_application; }

private:
    bool dispatchKey(EventType type, std::uint32_t keyCode);

    Runtime& m_runtime;
    int m_width;
    int m_height;
    RenderQuality m_quality = RenderQuality::High;
    PointerInput m_pointer;
    std::shared_ptr<EventDispatcher> m_application;
    bool m_active = true;
};

} // namespace pf
