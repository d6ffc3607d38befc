#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class mcToBitmap;

// Runs converters one after another and calls one callback after the last. Filled by the converters' constructors;
// started once; drops its lists when the last converter ends, just before the callback.
class mcToBitmapQueue : public std::enable_shared_from_this<mcToBitmapQueue> {
public:
    bool vTrace = false;
    // The estimated memory in bytes of the converters that ended with their traces on.
    std::int64_t vTotalMemory = 0;
    // Converters not finished yet, the running one first.
    std::vector<std::shared_ptr<mcToBitmap>> vQueueList;

    mcToBitmapQueue() = default;

    // Called by a converter whose target is this queue.
    // False once the queue has ended: the converter then runs on its own.
    bool addToQueue(const std::shared_ptr<mcToBitmap>& converter);
    // With converters queued, starts the first with the callback; with none, calls it at once, then destroy().
    void startConversion(std::function<void()> callback = nullptr);
    // 0..100; 100 when nothing is queued.
    int getProgress() const;
    // Drops both lists; converters are not touched.
    void destroy();
    // destroyAll on every converter ever added, while some are still queued; then destroy().
    void kill();

    // The head has ended: the next converter that is not destroyed starts with the callback, or, when none is
    // left, the queue is dropped and the callback called.
    void next(std::function<void()> callback);

private:
    // The first queued converter that is not destroyed; the destroyed ones before it leave the queue.
    std::shared_ptr<mcToBitmap> liveHead();

    std::vector<std::shared_ptr<mcToBitmap>> vQueueListSaved;
    int vNBFrames = 0;
    std::vector<int> vNBFramesList;
    bool m_destroyed = false;
};
