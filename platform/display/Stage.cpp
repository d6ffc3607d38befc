/*
 * Holds the size, quality and active state of the display root and turns native input into events.
 * Size and quality mark the stage as changed only when the stored value differs, while the frame
 * rate is kept by the runtime.
 */
#include "platform/display/Stage.hpp"

#include "platform/core/Runtime.hpp"
#include "platform/events/KeyEvent.hpp"

#include <algorithm>

namespace pf {

std::shared_ptr<Stage> Stage::create(Runtime& runtime, int width, int height)
{
    auto stage = std::make_shared<Stage>(Passkey{}, runtime, width, height);
    stage->setName("stage");
    return stage;
}

// The application dispatcher is held by shared_ptr because its dispatchEvent calls
// shared_from_this.
Stage::Stage(Passkey, Runtime& runtime, int width, int height)
    : m_runtime(runtime)
    , m_width(std::max(width, 1))
    , m_height(std::max(height, 1))
    , m_pointer(*this)
    , m_application(std::make_shared<EventDispatcher>())
{
}

void Stage::setStageSize(int width, int height)
{
    // Clamped before comparing, so asking for 0 when the stored size is 1 causes no redraw.
    const int w = std::max(width, 1);
    const int h = std::max(height, 1);
    if (w != m_width || h != m_height) {
        m_width = w;
        m_height = h;
        markChanged();
    }
}

void Stage::setQuality(RenderQuality quality)
{
    if (quality != m_quality) {
        m_quality = quality;
        markChanged();
    }
}

double Stage::frameRate() const
{
    return m_runtime.frameRate();
}

void Stage::setFrameRate(double fps)
{
    m_runtime.setFrameRate(fps);
}

bool Stage::dispatchKey(EventType type, std::uint32_t keyCode)
{
    KeyEvent appEvent(type, keyCode);
    m_application->dispatchEvent(appEvent);
    // A plain stopPropagation in an application listener does not keep the key from the stage;
    // only an immediate stop does.
    if (appEvent.isImmediatePropagationStopped()) {
        return !appEvent.isDefaultPrevented();
    }
    // A fresh event, so flags set by application listeners do not carry over; either event can
    // prevent the default.
    KeyEvent stageEvent(type, keyCode);
    dispatchEvent(stageEvent);
    return !appEvent.isDefaultPrevented() && !stageEvent.isDefaultPrevented();
}

bool Stage::keyDown(std::uint32_t keyCode)
{
    return dispatchKey(EventType::KeyDown, keyCode);
}

bool Stage::keyUp(std::uint32_t keyCode)
{
    return dispatchKey(EventType::KeyUp, keyCode);
}

void Stage::activate()
{
    if (m_active) {
        return;
    }
    // Set before dispatching, so listeners see the new state and a nested call returns at once.
    m_active = true;
    Event event(EventType::Activate);
    m_application->dispatchEvent(event);
}

void Stage::deactivate()
{
    if (!m_active) {
        return;
    }
    m_active = false;
    Event event(EventType::Deactivate);
    m_application->dispatchEvent(event);
}

} // namespace pf
