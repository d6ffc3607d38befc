/*
 * Holds converters in two parallel lists, one shrinking as converters leave and one keeping all of
 * them for progress and kill(). The completion callback is moved into the live head, and next()
 * passes it on until no converter is left. Once destroyed, the queue refuses additions.
 */
#include "toolkit/mcToBitmapQueue.hpp"

#include "platform/core/Log.hpp"
#include "toolkit/mcToBitmap.hpp"

#include <algorithm>
#include <cmath>

bool mcToBitmapQueue::addToQueue(const std::shared_ptr<mcToBitmap>& converter)
{
    if (m_destroyed || !converter) {
        return false;
    }
    vQueueList.push_back(converter);
    vQueueListSaved.push_back(converter);
    vNBFrames += converter->vNBFrames;
    vNBFramesList.push_back(converter->vNBFrames);
    return true;
}

void mcToBitmapQueue::startConversion(std::function<void()> callback)
{
    // Keeps the queue alive through the callback, which may drop the last owner.
    auto self = shared_from_this();
    if (auto head = liveHead()) {
        head->startConversion(std::move(callback));
        return;
    }
    if (callback) {
        callback();
    }
    destroy();
}

void mcToBitmapQueue::next(std::function<void()> callback)
{
    auto self = shared_from_this();
    if (auto head = liveHead()) {
        head->startConversion(std::move(callback));
        return;
    }
    if (vTrace) {
        pf::debugOutput("total memory used " + mcToBitmap::kilobytes(vTotalMemory) + " ko ");
    }
    // Ends the queue before the callback runs, so a callback that reads progress gets 100 and one
    // that adds a converter gets false.
    destroy();
    if (callback) {
        callback();
    }
}

std::shared_ptr<mcToBitmap> mcToBitmapQueue::liveHead()
{
    while (!vQueueList.empty() && vQueueList.front()->isDestroyed()) {
        vQueueList.erase(vQueueList.begin());
    }
    return vQueueList.empty() ? nullptr : vQueueList.front();
}

int mcToBitmapQueue::getProgress() const
{
    if (vQueueList.empty() || vNBFrames <= 0) {
        return 100;
    }
    // Converters leave from the front, so the size difference also indexes the frame counts. With
    // counts 10 and 30, the first gone and the second at frame 5, 15 * 100 / 40 truncates to 37.
    std::size_t finished = vQueueListSaved.size() - vQueueList.size();
    double sum = vQueueList.front()->vFrameStart;
    for (std::size_t i = 0; i < finished && i < vNBFramesList.size(); ++i) {
        sum += vNBFramesList[i];
    }
    return std::clamp(static_cast<int>(std::trunc(sum * 100.0 / vNBFrames)), 0, 100);
}

void mcToBitmapQueue::destroy()
{
    vQueueList.clear();
    vQueueListSaved.clear();
    vNBFramesList.clear();
    m_destroyed = true;
}

void mcToBitmapQueue::kill()
{
    if (!vQueueList.empty()) {
        // The copy keeps the iteration valid and the converters alive even if the saved list is
        // cleared meanwhile.
        auto all = vQueueListSaved;
        for (auto& converter : all) {
            converter->destroyAll();
        }
    }
    destroy();
}
