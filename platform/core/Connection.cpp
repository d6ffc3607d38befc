/*
 * Ends or queries a registration through a weak reference to its slot, so a handle may outlive
 * what it was registered on.
 */
#include "platform/core/Connection.hpp"

namespace pf {

Connection& Connection::operator=(Connection&& other) noexcept
{
    if (this != &other) {
        // The registration held so far ends here, as it would in the destructor.
        disconnect();
        m_slot = std::move(other.m_slot);
    }
    return *this;
}

void Connection::disconnect()
{
    if (auto slot = m_slot.lock()) {
        slot->active = false;
    }
    m_slot.reset();
}

bool Connection::connected() const
{
    auto slot = m_slot.lock();
    return slot && slot->active;
}

} // namespace pf
