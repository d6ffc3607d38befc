#pragma once

#include "platform/events/Event.hpp"

#include <string>

namespace pf {

class MovieClip;

// The call of a named hook by a frame script: a custom event named after the hook, dispatched (not bubbling) on
// the clip or one of its parents. `source` is the clip whose frame ran the command; it lives for the dispatch.
class ScriptHookEvent : public Event {
public:
    ScriptHookEvent(std::string hook, MovieClip& source);

    MovieClip& source() const { return m_source; }

private:
    MovieClip& m_source;
};

} // namespace pf
