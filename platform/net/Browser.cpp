/*
 * Checks a web address, starts the configured command with it as a child process, and keeps the
 * child's id until it has ended. open() starts only what isOpenable() accepts; reap() runs from
 * the runtime's poller and once more in the destructor, and never waits for a child.
 */
#include "platform/net/Browser.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/Runtime.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <utility>

extern char** environ;

namespace pf {
namespace {

constexpr std::string_view kTag = "browser";

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    // Only `text` is lowered, so `prefix` must be given in lower case.
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b);
           });
}

} // namespace

Browser::Browser(Runtime& runtime)
    : Browser(runtime, Settings{})
{
}

Browser::Browser(Runtime& runtime, Settings settings)
    : m_settings(std::move(settings))
{
    m_poller = runtime.addPoller([this] { reap(); });
}

Browser::~Browser()
{
    reap();
}

bool Browser::isOpenable(std::string_view url)
{
    std::size_t schemeEnd = 0;
    if (startsWithNoCase(url, "http://")) {
        schemeEnd = 7;
    } else if (startsWithNoCase(url, "https://")) {
        schemeEnd = 8;
    } else {
        return false;
    }
    const bool control = std::any_of(url.begin(), url.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
    return url.size() > schemeEnd && !control;
}

bool Browser::open(std::string_view url)
{
    if (!isOpenable(url)) {
        log(Level::Warning, kTag, "refused to open: " + std::string(url));
        return false;
    }
    std::string command = m_settings.command;
    // The copy adds the terminating null that a string_view lacks, and argv needs writable
    // characters.
    std::string argument(url);
    char* argv[] = {command.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // The error number is the return value here; errno is not used.
    const int error = posix_spawnp(&pid, command.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        log(Level::Error, kTag, "cannot run " + command + ": " + std::strerror(error));
        return false;
    }
    m_children.push_back(pid);
    return true;
}

void Browser::reap()
{
    std::erase_if(m_children, [](pid_t pid) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        // waitpid() returns 0 while the child still runs, which keeps it. An error other than an
        // interruption drops the id, since it could not be collected later either.
        return done == pid || (done < 0 && errno != EINTR);
    });
}

} // namespace pf
