/*
 * Runs delayed and repeating calls from a binary heap with the earliest due entry at the front. An
 * entry whose active flag is cleared stays in the heap until it reaches the front, where
 * dropInactiveTop() discards it.
 */
#include "platform/core/TimerQueue.hpp"

#include <algorithm>

namespace pf {

bool TimerQueue::later(const EntryPtr& a, const EntryPtr& b)
{
    // The standard heap functions keep the greatest element in front, so ordering by "later" puts
    // the earliest there. Equal due times fall back to the sequence number.
    return a->due != b->due ? a->due > b->due : a->sequence > b->sequence;
}

Connection TimerQueue::schedule(TimePoint due, Duration period, std::function<void()> fn,
                                std::weak_ptr<const void> owner, bool hasOwner)
{
    auto entry = std::make_shared<Entry>();
    entry->due = due;
    entry->period = period;
    entry->sequence = m_nextSequence++;
    entry->fn = std::move(fn);
    entry->owner = std::move(owner);
    entry->hasOwner = hasOwner;
    push(entry);
    return Connection(entry);
}

void TimerQueue::push(EntryPtr entry)
{
    m_heap.push_back(std::move(entry));
    std::push_heap(m_heap.begin(), m_heap.end(), later);
}

void TimerQueue::dropInactiveTop()
{
    while (!m_heap.empty() && !m_heap.front()->active) {
        std::pop_heap(m_heap.begin(), m_heap.end(), later);
        m_heap.pop_back();
    }
}

void TimerQueue::runDue(TimePoint now)
{
    // Entries scheduled by a callback get this number or higher, so a zero-delay call that
    // reschedules itself cannot keep the loop going.
    const std::uint64_t sequenceLimit = m_nextSequence;
    std::vector<EntryPtr>& repeating = m_repeating;
    for (;;) {
        dropInactiveTop();
        if (m_heap.empty() || m_heap.front()->due > now || m_heap.front()->sequence >= sequenceLimit) {
            break;
        }
        std::pop_heap(m_heap.begin(), m_heap.end(), later);
        EntryPtr entry = std::move(m_heap.back());
        m_heap.pop_back();
        if (entry->hasOwner && entry->owner.expired()) {
            entry->active = false;
            continue;
        }
        const bool repeats = entry->period > Duration::zero();
        if (!repeats) {
            entry->active = false;
        }
        entry->fn();
        // The callback may have cleared the flag to end its own repetition.
        if (repeats && entry->active) {
            entry->due += entry->period;
            // With period 50 and due 100, a run at 120 gives 150. A run at 170 finds 150 already
            // past and gives 220, so missed calls are not made up.
            if (entry->due <= now) {
                entry->due = now + entry->period;
            }
            // Waits outside the heap until the loop ends; nextDue() and pendingCount() do not see
            // it meanwhile.
            repeating.push_back(std::move(entry));
        }
    }
    for (auto& entry : repeating) {
        push(std::move(entry));
    }
    repeating.clear();
}

std::optional<TimePoint> TimerQueue::nextDue() const
{
    std::optional<TimePoint> best;
    // Scans everything, because the front may be inactive and a const method cannot pop it.
    for (const auto& entry : m_heap) {
        if (entry->active && (!best || entry->due < *best)) {
            best = entry->due;
        }
    }
    return best;
}

std::size_t TimerQueue::pendingCount() const
{
    return static_cast<std::size_t>(
        std::count_if(m_heap.begin(), m_heap.end(), [](const EntryPtr& e) { return e->active; }));
}

} // namespace pf
