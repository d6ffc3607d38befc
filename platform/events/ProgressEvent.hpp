#pragma once

#include "platform/events/Event.hpp"

#include <cstdint>

namespace pf {

// Bytes of a load received so far, and of the whole file when known (0 otherwise). Both saturate at 32 bits.
class ProgressEvent : public Event {
public:
    ProgressEvent(std::uint32_t bytesLoaded, std::uint32_t bytesTotal)
        : Event(EventType::Progress)
        , m_bytesLoaded(bytesLoaded)
        , m_bytesTotal(bytesTotal)
    {
    }
    std::uint32_t bytesLoaded() const { return m_bytesLoaded; }
    std::uint32_t bytesTotal() const { return m_bytesTotal; }

private:
    std::uint32_t m_bytesLoaded;
    std::uint32_t m_bytesTotal;
};

} // namespace pf
