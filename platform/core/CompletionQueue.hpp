#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace pf {

// Work handed back to the frame loop. Any thread may post; drain() runs on the loop thread what was posted
// before it began, in order. Items posted during a drain wait for the next one. An item whose owner is gone
// is dropped.
class CompletionQueue {
public:
    void post(std::function<void()> fn);
    void post(std::function<void()> fn, std::weak_ptr<const void> owner);
    void drain();
    bool empty() const;

private:
    struct Item {
        std::function<void()> fn;
        std::weak_ptr<const void> owner;
        bool hasOwner = false;
    };
    mutable std::mutex m_mutex;
    std::vector<Item> m_items;
    std::vector<Item> m_draining;
};

} // namespace pf
