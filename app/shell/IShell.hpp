#pragma once

#include "app/shell/datas/SavedDatas.hpp"
#include "app/shell/datas/SavedDatasPelmoProfile.hpp"
#include "platform/core/Fwd.hpp"

#include <memory>
#include <optional>
#include <string_view>

class MyFile;
class MyScreen;

using MyScreenPtr = std::shared_ptr<MyScreen>;

// The contract between a screen and its host: the shell for the app's screens, a hosting screen for its overlay.
// A screen tells its host when it is ready, when it starts to close (naming the screen it wants next) and when its
// closing has ended; the host places, starts and destroys it. A host holds the screens it is handed; one it does
// not use is simply dropped. Notices may come from inside the screen's own callbacks (a tween end, a click): the
// host destroys the screen there (MyScreen::destroy, which is idempotent) and releases its memory only after the
// current event (pf::Runtime::releaseLater). A notice from a screen already destroyed is ignored.
class IShell {
public:
    virtual ~IShell() = default;

    // Starts the shell; hosting screens give it an empty body.
    virtual void initShell(const pf::DisplayObjectContainerPtr& root, const MyFile& fileAssets,
                           const MyFile& fileLang) = 0;
    // The screen starts to close and names the screen it wants next, or none.
    virtual void onScreenClose(MyScreen& screen, MyScreenPtr next = nullptr) = 0;
    // The screen's closing has ended; the host destroys it.
    virtual void onScreenEnd(MyScreen& screen) = 0;
    // The screen is shown and may be started.
    virtual void onScreenReady(MyScreen& screen) = 0;
    // No id means "global". The stored record of the id, an empty one when create is set, otherwise none.
    virtual std::optional<SavedDatasPelmoProfile> getSavedDatas(std::optional<std::string_view> id = std::nullopt,
                                                                bool create = false) = 0;
    // No id means "global". Stores the record, or deletes the id's record when record is null.
    virtual void setSavedDatas(std::optional<std::string_view> id, const SavedDatas* record) = 0;
};
