#pragma once

// The callbacks of an allocation: progress (done, total) before every step, then the end, once.
class INotifyMallocAssets {
public:
    virtual ~INotifyMallocAssets() = default;
    virtual void onMallocAssetsProgress(int done, int total) = 0;
    virtual void onMallocAssetsEnd() = 0;
};
