#pragma once

#include "platform/sound/SoundLoad.hpp"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace pf {

class Runtime;

// Decodes MP3 files on one worker thread, in request order, and posts each outcome to the runtime's completion queue.
// Destroying the loader cancels what is queued, waits for the decode in progress and drops undelivered outcomes.
class SoundLoader {
public:
    // Relative addresses resolve against dataFolder (used exactly as given otherwise).
    SoundLoader(Runtime& runtime, std::filesystem::path dataFolder);
    ~SoundLoader();
    SoundLoader(const SoundLoader&) = delete;
    SoundLoader& operator=(const SoundLoader&) = delete;

    SoundLoadPtr load(const std::string& address, SoundLoad::Done done);
    // Blocks until every queued decode has finished and posted its outcome, so that headless runs and tests see
    // completions on a known turn.
    void waitForLoads();

private:
    void run();

    Runtime& m_runtime;
    std::filesystem::path m_dataFolder;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<SoundLoadPtr> m_queue;
    SoundLoadPtr m_current;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace pf
