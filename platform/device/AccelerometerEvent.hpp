#pragma once

#include "platform/events/Event.hpp"

#include <cstdint>
#include <string>

namespace pf {

// One accelerometer sample: acceleration along the device's axes in g, and when it was taken (runtime ms).
class AccelerometerEvent : public Event {
public:
    AccelerometerEvent(std::string type, double x, double y, double z, std::int64_t timestampMs)
        : Event(std::move(type))
        , m_x(x)
        , m_y(y)
        , m_z(z)
        , m_timestamp(timestampMs)
    {
    }
    double accelerationX() const { return m_x; }
    double accelerationY() const { return m_y; }
    double accelerationZ() const { return m_z; }
    std::int64_t timestamp() const { return m_timestamp; }

private:
    double m_x;
    double m_y;
    double m_z;
    std::int64_t m_timestamp;
};

} // namespace pf
