#pragma once

#include "platform/core/Connection.hpp"
#include "platform/events/EventDispatcher.hpp"

#include <string>
#include <vector>

namespace pf::test {

// Logs "type:phase@name" for every event heard on the objects it listens to.
class EventRecorder {
public:
    void listen(EventDispatcher& target, const std::string& label, EventType type, bool capture = false);
    const std::vector<std::string>& entries() const { return m_entries; }
    void clear() { m_entries.clear(); }

private:
    std::vector<std::string> m_entries;
    std::vector<Connection> m_connections;
};

} // namespace pf::test
