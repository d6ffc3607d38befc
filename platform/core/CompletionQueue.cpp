/*
 * Collects callbacks under a mutex and runs them in batches outside it, so a running callback can
 * post again without deadlock.
 */
#include "platform/core/CompletionQueue.hpp"

namespace pf {

void CompletionQueue::post(std::function<void()> fn)
{
    std::lock_guard lock(m_mutex);
    // The false flag marks an item without an owner; an empty weak_ptr also reports expired, so
    // the pointer alone could not tell.
    m_items.push_back(Item{std::move(fn), {}, false});
}

void CompletionQueue::post(std::function<void()> fn, std::weak_ptr<const void> owner)
{
    std::lock_guard lock(m_mutex);
    m_items.push_back(Item{std::move(fn), std::move(owner), true});
}

void CompletionQueue::drain()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_items.empty()) {
            return;
        }
        m_draining.swap(m_items);
    }
    auto items = std::move(m_draining);
    for (auto& item : items) {
        if (item.hasOwner && item.owner.expired()) {
            continue;
        }
        item.fn();
    }
    // Destroys the callbacks but keeps the storage, which goes back to m_draining for the next
    // swap to reuse.
    items.clear();
    std::lock_guard lock(m_mutex);
    if (m_draining.capacity() < items.capacity()) {
        m_draining = std::move(items);
    }
}

bool CompletionQueue::empty() const
{
    std::lock_guard lock(m_mutex);
    return m_items.empty();
}

} // namespace pf
