#pragma once

#include <memory>

namespace pf {
namespace detail {

// The shared state of one registration (a listener, a tick subscriber, a timer, a tween).
struct Slot {
    virtual ~Slot() = default;
    bool active = true;
};

} // namespace detail

// The handle of a registration: move-only, disconnects in its destructor.
class [[nodiscard]] Connection {
public:
    Connection() = default;
    explicit Connection(std::weak_ptr<detail::Slot> slot)
        : m_slot(std::move(slot))
    {
    }
    Connection(Connection&& other) noexcept = default;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { disconnect(); }

    void disconnect();
    bool connected() const;
    // A second handle on the same registration (either may disconnect it).
    Connection share() const { return Connection(m_slot); }
    // Lets go of the handle and keeps the registration for the life of what it is registered on.
    void detach() { m_slot.reset(); }

private:
    std::weak_ptr<detail::Slot> m_slot;
};

} // namespace pf
