/*
 * Sends log lines and debug output to two replaceable sinks, both guarded by one mutex. The
 * minimum level is applied inside the default log sink, so a replaced sink receives lines of every
 * level. LogCapture swaps both sinks and puts the former ones back.
 */
#include "platform/core/Log.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

namespace pf {
namespace {

Level initialMinimumLevel()
{
    const char* env = std::getenv("PELMO_LOG");
    // Only the exact text "debug" lowers the level; an unset or different value gives Info.
    return env != nullptr && std::strcmp(env, "debug") == 0 ? Level::Debug : Level::Info;
}

Level g_minimum = initialMinimumLevel();
std::mutex g_mutex;

void defaultLog(Level level, std::string_view tag, std::string_view message)
{
    if (level < g_minimum) {
        return;
    }
    // A string_view need not end in a zero byte, so its length is passed as the precision.
    std::fprintf(stderr, "[%s] %.*s: %.*s\n", toString(level), static_cast<int>(tag.size()), tag.data(),
                 static_cast<int>(message.size()), message.data());
}

void defaultDebug(std::string_view line)
{
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

LogSink g_log = defaultLog;
DebugSink g_debug = defaultDebug;

} // namespace

const char* toString(Level level)
{
    switch (level) {
    case Level::Debug:
        return "debug";
    case Level::Info:
        return "info";
    case Level::Warning:
        return "warning";
    case Level::Error:
        return "error";
    }
    return "?";
}

void log(Level level, std::string_view tag, std::string_view message)
{
    // Held while the sink runs, so lines do not interleave; a sink must not call log() or
    // debugOutput(), as the mutex is not recursive.
    std::lock_guard lock(g_mutex);
    g_log(level, tag, message);
}

void debugOutput(std::string_view line)
{
    std::lock_guard lock(g_mutex);
    g_debug(line);
}

void setMinimumLevel(Level level)
{
    g_minimum = level;
}

Level minimumLevel()
{
    return g_minimum;
}

LogCapture::LogCapture(LogSink logSink, DebugSink debugSink)
{
    std::lock_guard lock(g_mutex);
    // An empty function selects the default sink, since calling an empty std::function throws.
    m_previousLog = std::exchange(g_log, logSink ? std::move(logSink) : LogSink(defaultLog));
    m_previousDebug = std::exchange(g_debug, debugSink ? std::move(debugSink) : DebugSink(defaultDebug));
}

LogCapture::~LogCapture()
{
    // Nested captures must end in reverse order, or an outer sink is restored too early.
    std::lock_guard lock(g_mutex);
    g_log = std::move(m_previousLog);
    g_debug = std::move(m_previousDebug);
}

} // namespace pf
