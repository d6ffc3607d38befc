#pragma once

#include "platform/core/Runtime.hpp"
#include "tests/support/TestRuntime.hpp"

#include <chrono>
#include <thread>

namespace pf::test {

// Runs loop turns until done() holds, for work finished on other threads (HTTP, decoders). The real-time bound only
// keeps a broken test from hanging.
template <typename Done>
bool turnUntil(Runtime& runtime, Done done)
{
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > bound) {
            return false;
        }
        runtime.turn();
        std::this_thread::yield();
    }
    return true;
}

template <typename Done>
bool turnUntil(TestRuntime& t, Done done)
{
    return turnUntil(t.runtime(), done);
}

} // namespace pf::test
