#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace pf {

enum class Level { Debug, Info, Warning, Error };

const char* toString(Level level);

// One line of diagnostics. The sink is stderr unless replaced.
void log(Level level, std::string_view tag, std::string_view message);

// The platform's debug output: one line a call, as the app writes it (no level, no tag).
void debugOutput(std::string_view line);

using LogSink = std::function<void(Level, std::string_view tag, std::string_view message)>;
using DebugSink = std::function<void(std::string_view line)>;

// Replaces the sinks for the life of the guard; the previous ones come back after. Tests capture with it.
class LogCapture {
public:
    LogCapture(LogSink logSink, DebugSink debugSink);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

private:
    LogSink m_previousLog;
    DebugSink m_previousDebug;
};

// Lowest level written by the default sink (Info unless PELMO_LOG=debug).
void setMinimumLevel(Level level);
Level minimumLevel();

} // namespace pf
