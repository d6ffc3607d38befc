#pragma once

#include "platform/core/Connection.hpp"
#include "platform/core/Duration.hpp"
#include "platform/device/AccelerometerEvent.hpp"
#include "platform/events/EventDispatcher.hpp"

#include <SDL_sensor.h>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace pf {

class Runtime;

// The device's accelerometer: SDL's accelerometer sensor when there is one; otherwise, when simulated, the arrow
// keys tilt the device (Left gives +x, Right -x, Up +y, Down -y) and a scripted value may be injected. Samples
// come as "update" events at the requested interval, from the runtime's timers, only while someone listens.
class Accelerometer : public EventDispatcher {
    struct Passkey {};

public:
    static constexpr std::string_view UpdateEvent = "update";

    struct Settings {
        // Opens SDL's accelerometer sensor if the machine has one.
        bool useSensor = true;
        // Without a sensor, the keys and injected values stand in for one.
        bool simulate = false;
        // The tilt a held arrow key gives, in g.
        double keyTilt = 0.5;
        Duration interval = fromMilliseconds(50);
    };

    static std::shared_ptr<Accelerometer> create(Runtime& runtime, Settings settings);
    Accelerometer(Passkey, Runtime& runtime, Settings settings);
    ~Accelerometer() override;

    // A sensor is open or the accelerometer is simulated.
    bool isSupported() const { return m_sensor != nullptr || m_settings.simulate; }
    bool hasSensor() const { return m_sensor != nullptr; }
    // Periods below 1 ms count as 1 ms.
    void setRequestedUpdateInterval(Duration interval);
    Duration updateInterval() const { return m_settings.interval; }

    // A scripted reading in g that replaces the sensor and the keys until cleared.
    void inject(double x, double y, double z);
    void clearInjected() { m_injected.reset(); }

    Connection onUpdate(std::function<void(AccelerometerEvent&)> handler);

private:
    struct Reading {
        double x = 0.0;
        double y = 0.0;
        double z = 1.0;
    };
    void startSampling();
    void sample();
    Reading read() const;
    void onKey(std::uint32_t keyCode, bool down);

    Runtime& m_runtime;
    Settings m_settings;
    SDL_Sensor* m_sensor = nullptr;
    bool m_sensorSystem = false;
    std::optional<Reading> m_injected;
    bool m_left = false;
    bool m_right = false;
    bool m_up = false;
    bool m_down = false;
    Connection m_timer;
    Connection m_keyDown;
    Connection m_keyUp;
};

} // namespace pf
