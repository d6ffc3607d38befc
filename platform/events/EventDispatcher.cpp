/*
 * Stores listeners in registrations keyed by type, custom name and capture flag, and runs the
 * matching ones when an event is dispatched. EnterFrame takes another path: its listeners
 * subscribe to the current runtime's frame tick, and this object keeps connections to them, so the
 * methods taking a built-in type branch on it first. Dispatching needs the object to be owned by a
 * shared_ptr.
 */
#include "platform/events/EventDispatcher.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/Runtime.hpp"

#include <exception>
#include <typeinfo>

namespace pf {

EventDispatcher::~EventDispatcher() = default;

// Searches linearly and returns null if nothing matches. The custom name is compared only for
// Custom, so callers with a built-in type pass an empty one.
EventDispatcher::Registration* EventDispatcher::find(EventType type, std::string_view customType, bool capture)
{
    for (auto& registration : m_registrations) {
        if (registration->type == type && registration->capture == capture &&
            (type != EventType::Custom || registration->customType == customType)) {
            return registration.get();
        }
    }
    return nullptr;
}

const EventDispatcher::Registration* EventDispatcher::find(EventType type, std::string_view customType,
                                                           bool capture) const
{
    // The non-const search modifies nothing, so going through the cast leaves a const dispatcher
    // unchanged.
    return const_cast<EventDispatcher*>(this)->find(type, customType, capture);
}

EventDispatcher::Registration& EventDispatcher::findOrAdd(EventType type, std::string_view customType, bool capture)
{
    if (Registration* found = find(type, customType, capture)) {
        return *found;
    }
    // Each registration has its own heap allocation, so its address holds when the vector grows,
    // as when a listener adds one for a new type during a dispatch.
    auto registration = std::make_unique<Registration>();
    registration->type = type;
    registration->customType = std::string(customType);
    registration->capture = capture;
    m_registrations.push_back(std::move(registration));
    return *m_registrations.back();
}

Connection EventDispatcher::addEventListener(EventType type, Listener listener, ListenerOptions options)
{
    if (type == EventType::EnterFrame) {
        // Only the key is passed on; the capture flag and priority have no effect on frame
        // listeners.
        return addFrameListener(std::move(listener), options.key);
    }
    return findOrAdd(type, {}, options.capture).slots.add(std::move(listener), options.key, options.priority);
}

Connection EventDispatcher::addEventListener(std::string customType, Listener listener, ListenerOptions options)
{
    return findOrAdd(EventType::Custom, customType, options.capture)
        .slots.add(std::move(listener), options.key, options.priority);
}

Connection EventDispatcher::addFrameListener(Listener listener, const void* key)
{
    Runtime* runtime = Runtime::current();
    if (runtime == nullptr) {
        log(Level::Error, "events", "enterFrame listener added with no runtime");
        return {};
    }
    std::weak_ptr<Object> weakSelf = weak_from_this();
    EventDispatcher* self = this;
    Connection connection = runtime->onEnterFrame(
        [weakSelf, self, listener = std::move(listener)] {
            // The subscription holds no strong reference to this object. The lock detects that it
            // is gone and otherwise keeps it alive while the listener runs, which keeps the raw
            // self pointer valid.
            auto alive = weakSelf.lock();
            if (!alive) {
                return;
            }
            // Every call gets its own event, so stopping it does not affect other frame listeners.
            Event event(EventType::EnterFrame);
            event.m_target = self;
            event.m_currentTarget = self;
            event.m_phase = EventPhase::AtTarget;
            listener(event);
        },
        key);
    // Dropping dead connections on each add keeps the list from growing as frame listeners come
    // and go.
    std::erase_if(m_frameConnections, [](const Connection& c) { return !c.connected(); });
    if (connection.connected()) {
        m_frameConnections.push_back(connection.share());
    }
    return connection;
}

void EventDispatcher::removeEventListeners(EventType type)
{
    if (type == EventType::EnterFrame) {
        m_frameConnections.clear();
        return;
    }
    for (bool capture : {false, true}) {
        // The caller names no capture flag, so both are tried. The registration is emptied but not
        // erased, so a dispatch running through it still has a valid object.
        if (Registration* registration = find(type, {}, capture)) {
            registration->slots.clear();
        }
    }
}

void EventDispatcher::removeEventListeners(std::string_view customType)
{
    for (bool capture : {false, true}) {
        if (Registration* registration = find(EventType::Custom, customType, capture)) {
            registration->slots.clear();
        }
    }
}

void EventDispatcher::removeEventListener(EventType type, const void* key, bool capture)
{
    if (type == EventType::EnterFrame) {
        if (Runtime* runtime = Runtime::current()) {
            runtime->unsubscribe(FramePhase::Tick, key);
        }
        return;
    }
    if (Registration* registration = find(type, {}, capture)) {
        registration->slots.removeKey(key);
    }
}

void EventDispatcher::removeAllEventListeners()
{
    m_frameConnections.clear();
    for (auto& registration : m_registrations) {
        registration->slots.clear();
    }
}

bool EventDispatcher::hasEventListener(EventType type) const
{
    if (type == EventType::EnterFrame) {
        // A listed connection may already be cut, so a non-empty list is not proof of a listener.
        for (const auto& connection : m_frameConnections) {
            if (connection.connected()) {
                return true;
            }
        }
        return false;
    }
    for (bool capture : {false, true}) {
        // Removal leaves empty registrations behind, so finding one is not enough.
        if (const Registration* registration = find(type, {}, capture); registration && !registration->slots.empty()) {
            return true;
        }
    }
    return false;
}

bool EventDispatcher::hasEventListener(std::string_view customType) const
{
    for (bool capture : {false, true}) {
        if (const Registration* registration = find(EventType::Custom, customType, capture);
            registration && !registration->slots.empty()) {
            return true;
        }
    }
    return false;
}

bool EventDispatcher::dispatchEvent(Event& event)
{
    // Keeps this object alive if a listener drops the last other reference; throws
    // std::bad_weak_ptr if no shared_ptr owns it.
    auto keepAlive = shared_from_this();
    event.m_target = this;
    event.m_phase = EventPhase::AtTarget;
    // This base version has only the target phase, so listeners registered with capture do not run
    // here.
    invokeListeners(event, false);
    // Phase and current target are reset, but the target stays set for code that reads the event
    // afterwards.
    event.m_phase = EventPhase::None;
    event.m_currentTarget = nullptr;
    return !event.isDefaultPrevented();
}

void EventDispatcher::invokeListeners(Event& event, bool capturePhase)
{
    Registration* registration = find(event.type(), event.customType(), capturePhase);
    if (registration == nullptr) {
        return;
    }
    event.m_currentTarget = this;
    registration->slots.each([&](Listener& listener) {
        try {
            listener(event);
        } catch (const std::exception& error) {
            log(Level::Error, "events",
                std::string("listener of ") + event.typeName() + " on " + typeid(*this).name() +
                    " threw: " + error.what());
        }
        // Checked after each listener, even one that threw. A plain stopPropagation does not
        // count, so the rest of this node's listeners still run.
        return !event.isImmediatePropagationStopped();
    });
}

} // namespace pf
