/*
 * Builds a hook's event, holding the clip by reference without owning it.
 */
#include "platform/movie/ScriptHookEvent.hpp"

namespace pf {

ScriptHookEvent::ScriptHookEvent(std::string hook, MovieClip& source)
    : Event(std::move(hook), false)
    , m_source(source)
{
}

} // namespace pf
