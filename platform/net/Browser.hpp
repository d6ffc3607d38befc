#pragma once

#include "platform/core/Connection.hpp"
#include "platform/core/Service.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace pf {

class Runtime;

// Opens web addresses in the system browser by running a command with the address as its one argument,
// without a shell. Finished commands are reaped at the start of runtime turns.
class Browser : public Service {
public:
    struct Settings {
        // Looked up on PATH.
        std::string command = "xdg-open";
    };

    explicit Browser(Runtime& runtime);
    Browser(Runtime& runtime, Settings settings);
    ~Browser() override;
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    // Runs the command for an openable address; anything else is refused with a warning. Returns whether the
    // command was started.
    bool open(std::string_view url);
    // http:// or https:// (any case) followed by something, with no control characters.
    static bool isOpenable(std::string_view url);
    // Commands started and not yet reaped.
    std::size_t running() const { return m_children.size(); }

private:
    void reap();

    Settings m_settings;
    std::vector<pid_t> m_children;
    Connection m_poller;
};

} // namespace pf
