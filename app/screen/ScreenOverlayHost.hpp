#pragma once

#include "app/screen/MyScreen.hpp"
#include "app/shell/IShell.hpp"

#include <optional>
#include <string_view>

// A screen that hosts one overlay at a time over its content: it locks input while the overlay opens or closes,
// destroys it at its end, and passes the overlay's record calls on to its own host.
class ScreenOverlayHost : public MyScreen, public IShell {
public:
    void initShell(const pf::DisplayObjectContainerPtr& root, const MyFile& fileAssets,
                   const MyFile& fileLang) override;
    void onScreenEnd(MyScreen& screen) override;
    void onScreenReady(MyScreen& screen) override;
    std::optional<SavedDatasPelmoProfile> getSavedDatas(std::optional<std::string_view> id = std::nullopt,
                                                        bool create = false) override;
    void setSavedDatas(std::optional<std::string_view> id, const SavedDatas* record) override;

protected:
    ScreenOverlayHost() = default;

    // The one input lock of the device manager.
    static void switchLock(bool on);

    MyScreenPtr curSubScreen;
};
