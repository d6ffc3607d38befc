#pragma once

#include "platform/core/Result.hpp"
#include "platform/sound/Sound.hpp"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>

namespace pf {

class SoundLoader;

// One asynchronous sound load. Its completion (the sound, or an Error) is called on the frame loop, on a later turn
// than the call that started it, unless the load was cancelled first.
class SoundLoad {
public:
    using Done = std::function<void(Result<SoundPtr>)>;

    SoundLoad(std::filesystem::path path, Done done);

    // Stops the decode and drops the completion. A no-op once the completion has run; never touches a sound already
    // handed out.
    void cancel();
    bool isPending() const { return !m_finished && !isCancelled(); }
    bool isCancelled() const { return m_cancelled.load(std::memory_order_relaxed); }
    const std::filesystem::path& path() const { return m_path; }

private:
    friend class SoundLoader;
    // Loop thread: delivers the outcome unless cancelled.
    void finish(Result<SoundPtr> outcome);
    const std::atomic<bool>* cancelFlag() const { return &m_cancelled; }

    std::filesystem::path m_path;
    Done m_done;
    std::atomic<bool> m_cancelled{false};
    bool m_finished = false;
};

using SoundLoadPtr = std::shared_ptr<SoundLoad>;

} // namespace pf
