#pragma once

#include "platform/core/Connection.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/detail/SlotList.hpp"
#include "platform/events/Event.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

using Listener = std::function<void(Event&)>;

struct ListenerOptions {
    bool capture = false;
    // Higher runs first; equal priorities run in registration order.
    int priority = 0;
    // A second registration with the same key, type and capture flag is a no-op.
    const void* key = nullptr;
};

// Listeners by event type. EnterFrame listeners are frame-tick subscribers of the current runtime: they hear every
// frame whether or not the object is on the stage. The returned Connection removes the listener; detach() it to
// keep the listener for the dispatcher's life.
class EventDispatcher : public Object {
public:
    EventDispatcher() = default;
    ~EventDispatcher() override;

    Connection addEventListener(EventType type, Listener listener, ListenerOptions options = {});
    Connection addEventListener(std::string customType, Listener listener, ListenerOptions options = {});
    // Typed form: the handler takes the event class it expects (PointerEvent, KeyEvent...).
    template <typename E, typename F>
    Connection on(EventType type, F handler, ListenerOptions options = {})
    {
        return addEventListener(
            type, [handler = std::move(handler)](Event& e) { handler(static_cast<E&>(e)); }, options);
    }
    void removeEventListeners(EventType type);
    void removeEventListeners(std::string_view customType);
    void removeEventListener(EventType type, const void* key, bool capture = false);
    void removeAllEventListeners();
    bool hasEventListener(EventType type) const;
    bool hasEventListener(std::string_view customType) const;

    // Dispatches to this object (and, for display objects, along the display path). Returns false when a listener
    // prevented the default.
    virtual bool dispatchEvent(Event& event);

protected:
    // Runs this node's listeners of the event's phase; returns false when the event was stopped immediately.
    void invokeListeners(Event& event, bool capturePhase);

private:
    using Slots = detail::SlotList<Listener>;
    struct Registration {
        EventType type;
        std::string customType;
        bool capture;
        Slots slots;
    };
    Registration* find(EventType type, std::string_view customType, bool capture);
    const Registration* find(EventType type, std::string_view customType, bool capture) const;
    Registration& findOrAdd(EventType type, std::string_view customType, bool capture);
    Connection addFrameListener(Listener listener, const void* key);

    std::vector<std::unique_ptr<Registration>> m_registrations;
    std::vector<Connection> m_frameConnections;
};

} // namespace pf
