/*
 * Turns acceleration readings into periodic events. read() prefers an injected value, then an open
 * SDL sensor, then the held arrow keys. A repeating runtime timer calls sample(), which reads and
 * dispatches only when the device is supported and has a listener. Objects are made through
 * create(), because the timer needs a weak reference that exists only once a shared pointer owns
 * the object.
 */
#include "platform/device/Accelerometer.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/KeyEvent.hpp"

#include <SDL.h>

#include <algorithm>

namespace pf {

std::shared_ptr<Accelerometer> Accelerometer::create(Runtime& runtime, Settings settings)
{
    auto accelerometer = std::make_shared<Accelerometer>(Passkey{}, runtime, settings);
    // Cannot move into the constructor: weak_from_this() is still empty there, and the timer would
    // never reach the object.
    accelerometer->startSampling();
    return accelerometer;
}

Accelerometer::Accelerometer(Passkey, Runtime& runtime, Settings settings)
    : m_runtime(runtime)
    , m_settings(settings)
{
    // The lower bound also keeps the period positive, which callEvery() requires.
    m_settings.interval = std::max(m_settings.interval, fromMilliseconds(1));
    if (m_settings.useSensor && SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
        // Recorded apart from m_sensor, because the subsystem can start on a machine without an
        // accelerometer and must still be shut down.
        m_sensorSystem = true;
        // Takes the first accelerometer that opens; a failed open leaves null and the search goes
        // on.
        for (int i = 0; i < SDL_NumSensors() && m_sensor == nullptr; ++i) {
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
                m_sensor = SDL_SensorOpen(i);
            }
        }
    }
    if (m_sensor == nullptr && m_settings.simulate) {
        m_keyDown = runtime.stage().application().on<KeyEvent>(EventType::KeyDown,
                                                               [this](KeyEvent& e) { onKey(e.keyCode(), true); });
        m_keyUp = runtime.stage().application().on<KeyEvent>(EventType::KeyUp,
                                                             [this](KeyEvent& e) { onKey(e.keyCode(), false); });
    }
}

Accelerometer::~Accelerometer()
{
    if (m_sensor != nullptr) {
        SDL_SensorClose(m_sensor);
    }
    if (m_sensorSystem) {
        SDL_QuitSubSystem(SDL_INIT_SENSOR);
    }
}

void Accelerometer::setRequestedUpdateInterval(Duration interval)
{
    m_settings.interval = std::max(interval, fromMilliseconds(1));
    // The first sample at the new rate comes one full interval after this call.
    startSampling();
}

void Accelerometer::inject(double x, double y, double z)
{
    // An injected value does not make the device supported: with neither a sensor nor simulation,
    // sample() still returns early.
    m_injected = Reading{x, y, z};
}

Connection Accelerometer::onUpdate(std::function<void(AccelerometerEvent&)> handler)
{
    // The cast relies on "update" events being dispatched as AccelerometerEvent, as sample() does.
    return addEventListener(std::string(UpdateEvent),
                            [handler = std::move(handler)](Event& e) { handler(static_cast<AccelerometerEvent&>(e)); });
}

void Accelerometer::startSampling()
{
    // A weak capture, so the timer does not keep the object alive; once it is gone the call does
    // nothing.
    std::weak_ptr<Object> weak = weak_from_this();
    m_timer = m_runtime.callEvery(m_settings.interval, [weak] {
        if (auto self = std::static_pointer_cast<Accelerometer>(weak.lock())) {
            self->sample();
        }
    });
}

void Accelerometer::sample()
{
    if (!isSupported() || !hasEventListener(UpdateEvent)) {
        return;
    }
    // A listener may drop the last reference; the object then goes at the end of the turn, not under dispatch.
    auto self = shared_from_this();
    const Reading reading = read();
    AccelerometerEvent event(std::string(UpdateEvent), reading.x, reading.y, reading.z, m_runtime.timerMs());
    dispatchEvent(event);
    // A count of one means the listeners dropped all other references, so this one is handed to
    // the runtime.
    if (self.use_count() == 1) {
        m_runtime.releaseLater(std::move(self));
    }
}

Accelerometer::Reading Accelerometer::read() const
{
    if (m_injected) {
        return *m_injected;
    }
    if (m_sensor != nullptr) {
        SDL_SensorUpdate();
        float data[3] = {0.0F, 0.0F, 0.0F};
        if (SDL_SensorGetData(m_sensor, data, 3) != 0) {
            log(Level::Debug, "accelerometer", SDL_GetError());
            // The default reading is 0, 0, 1: a device at rest, lying flat.
            return {};
        }
        // SDL reports metres per second squared; about 4.9 becomes 0.5 g.
        return {data[0] / SDL_STANDARD_GRAVITY, data[1] / SDL_STANDARD_GRAVITY, data[2] / SDL_STANDARD_GRAVITY};
    }
    Reading reading;
    // Opposite keys cancel out. With the default tilt, Left alone gives 0.5 and Left with Right
    // gives 0, while z stays at 1.
    reading.x = (m_left ? m_settings.keyTilt : 0.0) - (m_right ? m_settings.keyTilt : 0.0);
    reading.y = (m_up ? m_settings.keyTilt : 0.0) - (m_down ? m_settings.keyTilt : 0.0);
    return reading;
}

void Accelerometer::onKey(std::uint32_t keyCode, bool down)
{
    // Only the held state is stored, so a key pressed and released between two samples leaves no
    // trace.
    switch (keyCode) {
    case Keys::Left:
        m_left = down;
        break;
    case Keys::Right:
        m_right = down;
        break;
    case Keys::Up:
        m_up = down;
        break;
    case Keys::Down:
        m_down = down;
        break;
    default:
        break;
    }
}

} // namespace pf
