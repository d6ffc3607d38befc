#pragma once

#include "platform/core/Log.hpp"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gametest {

// Takes the log's lines for its life, keeping them by level; the default sink sees none of them meanwhile.
class LogLines {
public:
    LogLines() = default;
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    // The lines of that level, oldest first.
    std::vector<std::string> at(pf::Level level) const
    {
        std::vector<std::string> found;
        for (const auto& [logged, line] : lines) {
            if (logged == level) {
                found.push_back(line);
            }
        }
        return found;
    }
    void clear() { lines.clear(); }

private:
    std::vector<std::pair<pf::Level, std::string>> lines;
    pf::LogCapture capture{[this](pf::Level level, std::string_view, std::string_view message) {
                               lines.emplace_back(level, std::string(message));
                           },
                           [](std::string_view) {}};
};

} // namespace gametest
