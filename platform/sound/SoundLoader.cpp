/*
 * Queues loads for one worker thread, which the first load starts, and posts each decoded outcome
 * to the runtime, where the job's finish runs. m_mutex guards the queue, the current job and the
 * stop flag; it is released while decoding, so load need not wait for a decode.
 */
#include "platform/sound/SoundLoader.hpp"

#include "platform/core/Runtime.hpp"
#include "platform/sound/Mp3Decoder.hpp"

namespace pf {

SoundLoader::SoundLoader(Runtime& runtime, std::filesystem::path dataFolder)
    : m_runtime(runtime)
    , m_dataFolder(std::move(dataFolder))
{
}

SoundLoader::~SoundLoader()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        for (auto& job : m_queue) {
            job->cancel();
        }
        m_queue.clear();
        if (m_current) {
            m_current->cancel();
        }
    }
    // The lock is released by now: the worker needs it to see m_stopping and to clear m_current,
    // so joining under it would deadlock.
    m_wake.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

SoundLoadPtr SoundLoader::load(const std::string& address, SoundLoad::Done done)
{
    std::filesystem::path path(address);
    if (path.is_relative() && !m_dataFolder.empty()) {
        path = m_dataFolder / path;
    }
    auto job = std::make_shared<SoundLoad>(std::move(path), std::move(done));
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(job);
        if (!m_thread.joinable()) {
            m_thread = std::thread([this] { run(); });
        }
    }
    m_wake.notify_one();
    return job;
}

void SoundLoader::waitForLoads()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_queue.empty() && !m_current; });
}

void SoundLoader::run()
{
    // Goes with each posted completion and expires with the loader, so that an outcome still
    // waiting then is dropped.
    const std::weak_ptr<const void> owner = m_alive;
    for (;;) {
        SoundLoadPtr job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping) {
                return;
            }
            job = std::move(m_queue.front());
            m_queue.pop_front();
            // Set under the same lock as the pop; otherwise waitForLoads could find the queue
            // empty before this job is decoded.
            m_current = job;
        }
        if (!job->isCancelled()) {
            auto outcome = Mp3Decoder::decodeFile(job->path(), job->cancelFlag());
            if (!job->isCancelled()) {
                m_runtime.post([job, outcome = std::move(outcome)]() mutable { job->finish(std::move(outcome)); },
                               owner);
            }
        }
        {
            // Cleared only after the post, so whoever waitForLoads wakes finds the outcome already
            // queued.
            std::lock_guard lock(m_mutex);
            m_current.reset();
        }
        m_idle.notify_all();
    }
}

} // namespace pf
