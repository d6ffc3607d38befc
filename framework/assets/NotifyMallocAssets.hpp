/*
 * Adapts two plain functions to the allocation callback interface, so that a caller can pass
 * lambdas instead of deriving a class.
 */
#pragma once

#include "framework/assets/INotifyMallocAssets.hpp"

#include <functional>
#include <memory>

// An allocation callback made of two functions; each is called only when set.
class NotifyMallocAssets : public INotifyMallocAssets {
public:
    using EndFn = std::function<void()>;
    using ProgressFn = std::function<void(int done, int total)>;

    explicit NotifyMallocAssets(EndFn end, ProgressFn progress = nullptr);
    // Returns the shared pointer that AssetsMgr::mallocAssets takes; the manager drops its share
    // once the end has been announced.
    static std::shared_ptr<NotifyMallocAssets> create(EndFn end, ProgressFn progress = nullptr)
    {
        return std::make_shared<NotifyMallocAssets>(std::move(end), std::move(progress));
    }

    void onMallocAssetsProgress(int done, int total) override;
    void onMallocAssetsEnd() override;

private:
    EndFn m_end;
    ProgressFn m_progress;
};
