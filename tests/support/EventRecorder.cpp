/*
 * Each listen() call adds a listener that writes one text entry per event heard.
 */
#include "tests/support/EventRecorder.hpp"

namespace pf::test {

void EventRecorder::listen(EventDispatcher& target, const std::string& label, EventType type, bool capture)
{
    m_connections.push_back(target.addEventListener(type,
                                                    [this, label](Event& event) {
                                                        // Captures this, so the recorder must stay at its
                                                        // address while connected; label is copied and may
                                                        // go.
                                                        m_entries.push_back(event.typeName() + ":" +
                                                                            toString(event.phase()) + "@" + label);
                                                    },
                                                    {.capture = capture}));
}

} // namespace pf::test
