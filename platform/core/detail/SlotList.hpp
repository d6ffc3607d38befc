/*
 * Keeps a priority-ordered list of callbacks that may be changed from inside those callbacks.
 * While each() runs, m_depth is above zero: add() stores new entries in m_pending, and removal
 * only clears an active flag, so the positions in m_entries stay put. When the outermost each()
 * finishes, prune() erases the inactive entries and merges the pending ones.
 */
#pragma once

#include "platform/core/Connection.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace pf::detail {

// An ordered list of callbacks, safe against changes while it is being called:
// entries run by priority (higher first), then in registration order; one removed before its turn is skipped;
// one added during a call first runs on the next call. A non-null key makes a second registration a no-op.
template <typename Fn>
class SlotList {
public:
    struct Entry : Slot {
        Fn fn;
        const void* key = nullptr;
        int priority = 0;
        std::uint64_t sequence = 0;
    };

    Connection add(Fn fn, const void* key = nullptr, int priority = 0)
    {
        // The first registration keeps its function and the new one is discarded, with an empty
        // Connection returned. Null keys are not compared, so unkeyed entries can repeat.
        if (key != nullptr && findActive(key)) {
            return {};
        }
        auto entry = std::make_shared<Entry>();
        entry->fn = std::move(fn);
        entry->key = key;
        entry->priority = priority;
        entry->sequence = m_nextSequence++;
        // Inserting now would shift the entries that each() is walking by index.
        if (m_depth > 0) {
            m_pending.push_back(entry);
        } else {
            insertSorted(entry);
        }
        return Connection(entry);
    }

    bool hasKey(const void* key) const { return findActive(key); }

    void removeKey(const void* key)
    {
        for (auto* list : {&m_entries, &m_pending}) {
            for (auto& entry : *list) {
                // A null key matches every entry that was added without one.
                if (entry->key == key) {
                    entry->active = false;
                }
            }
        }
        prune();
    }

    // Calls invoke(fn) for each entry due this call; invoke returns false to end the call there.
    template <typename Invoke>
    void each(Invoke&& invoke)
    {
        ++m_depth;
        const std::size_t count = m_entries.size();
        for (std::size_t i = 0; i < count && i < m_entries.size(); ++i) {
            if (!m_entries[i]->active) {
                continue;
            }
            // This extra reference keeps the entry and its function alive while the function runs.
            std::shared_ptr<Entry> running = m_entries[i];
            if (!invoke(running->fn)) {
                break;
            }
        }
        --m_depth;
        prune();
    }

    template <typename... Args>
    void call(Args&&... args)
    {
        each([&](Fn& fn) {
            // Passed as lvalues instead of forwarded, since every callback gets the same arguments
            // and the first could otherwise move them away.
            fn(args...);
            return true;
        });
    }

    bool empty() const { return activeCount() == 0; }

    std::size_t activeCount() const
    {
        // Pending entries count too, so a list whose only entry was added during a call is not
        // empty.
        auto isActive = [](const auto& e) { return e->active; };
        return static_cast<std::size_t>(std::count_if(m_entries.begin(), m_entries.end(), isActive) +
                                        std::count_if(m_pending.begin(), m_pending.end(), isActive));
    }

    void clear()
    {
        for (auto* list : {&m_entries, &m_pending}) {
            for (auto& entry : *list) {
                entry->active = false;
            }
        }
        prune();
    }

private:
    bool findActive(const void* key) const
    {
        for (const auto* list : {&m_entries, &m_pending}) {
            for (const auto& entry : *list) {
                if (entry->active && entry->key == key) {
                    return true;
                }
            }
        }
        return false;
    }

    void insertSorted(const std::shared_ptr<Entry>& entry)
    {
        // Finds the first entry of lower priority, which places the new one after its equals: with
        // priorities 5, 0, 0, a new 5 goes to index 1 and a new 0 to the end.
        auto at = std::upper_bound(m_entries.begin(), m_entries.end(), entry,
                                   [](const auto& a, const auto& b) { return a->priority > b->priority; });
        m_entries.insert(at, entry);
    }

    void prune()
    {
        // A nested each() ends here with the outer one still walking the list, so cleanup waits
        // for the outermost.
        if (m_depth > 0) {
            return;
        }
        std::erase_if(m_entries, [](const auto& e) { return !e->active; });
        if (!m_pending.empty()) {
            auto pending = std::move(m_pending);
            m_pending.clear();
            // Merged in the order they were added, which keeps registration order among equal
            // priorities. An entry removed before its merge is dropped.
            for (auto& entry : pending) {
                if (entry->active) {
                    insertSorted(entry);
                }
            }
        }
    }

    std::vector<std::shared_ptr<Entry>> m_entries;
    std::vector<std::shared_ptr<Entry>> m_pending;
    std::uint64_t m_nextSequence = 0;
    int m_depth = 0;
};

} // namespace pf::detail
