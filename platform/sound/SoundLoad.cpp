/*
 * Hands a load's outcome to its completion at most once: finish and cancel both empty m_done, and
 * whichever comes first makes the other do nothing.
 */
#include "platform/sound/SoundLoad.hpp"

namespace pf {

SoundLoad::SoundLoad(std::filesystem::path path, Done done)
    : m_path(std::move(path))
    , m_done(std::move(done))
{
}

void SoundLoad::cancel()
{
    if (m_finished) {
        return;
    }
    m_cancelled.store(true, std::memory_order_relaxed);
    m_done = nullptr;
}

void SoundLoad::finish(Result<SoundPtr> outcome)
{
    if (m_finished || isCancelled()) {
        return;
    }
    m_finished = true;
    auto done = std::move(m_done);
    m_done = nullptr;
    if (done) {
        done(std::move(outcome));
    }
}

} // namespace pf
