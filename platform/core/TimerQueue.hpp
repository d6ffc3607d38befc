#pragma once

#include "platform/core/Connection.hpp"
#include "platform/core/Duration.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pf {

// Delayed and repeating calls on the runtime clock. Equal due times fire in creation order; a call scheduled
// while the queue runs waits for the next run; a repeating call fires at most once a run, and when it falls
// behind its next time is counted from now.
class TimerQueue {
public:
    Connection schedule(TimePoint due, Duration period, std::function<void()> fn, std::weak_ptr<const void> owner,
                        bool hasOwner);
    void runDue(TimePoint now);
    std::optional<TimePoint> nextDue() const;
    std::size_t pendingCount() const;

private:
    struct Entry : detail::Slot {
        TimePoint due;
        Duration period{};
        std::uint64_t sequence = 0;
        std::function<void()> fn;
        std::weak_ptr<const void> owner;
        bool hasOwner = false;
    };
    using EntryPtr = std::shared_ptr<Entry>;
    static bool later(const EntryPtr& a, const EntryPtr& b);
    void push(EntryPtr entry);
    void dropInactiveTop();

    std::vector<EntryPtr> m_heap;
    // Reused between runs so that a steady loop does not allocate.
    std::vector<EntryPtr> m_repeating;
    std::uint64_t m_nextSequence = 0;
};

} // namespace pf
