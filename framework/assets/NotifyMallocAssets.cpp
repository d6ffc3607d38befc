/*
 * Forwards each allocation callback to its stored function and skips an empty one, because calling
 * an empty std::function throws.
 */
#include "framework/assets/NotifyMallocAssets.hpp"

NotifyMallocAssets::NotifyMallocAssets(EndFn end, ProgressFn progress)
    : m_end(std::move(end))
    , m_progress(std::move(progress))
{
}

void NotifyMallocAssets::onMallocAssetsProgress(int done, int total)
{
    if (m_progress) {
        m_progress(done, total);
    }
}

void NotifyMallocAssets::onMallocAssetsEnd()
{
    if (m_end) {
        m_end();
    }
}
