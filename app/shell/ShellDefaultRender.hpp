#pragma once

#include "app/device/IDeviceCurRenderMgr.hpp"
#include "app/shell/IShell.hpp"
#include "framework/assets/PatternAsset.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class INotifyMallocAssets;
class LocalMgr;
class RundelLoader;

namespace pf {
class Runtime;
}
namespace pugi {
class xml_document;
}

// The screen host and the staged start-up. The host keeps the current screen and the closing one, places each new
// screen in a sprite of its own beneath the screens shown, and lifts the input lock only when nothing is closing and
// the current screen (if any) is ready. The start-up loads the texts file and the catalogue, builds the texts and
// asset managers, then loads and allocates the first asset group and the main one; each stage runs in the
// completion of the one before, never inside the call that started it.
class ShellDefaultRender : public IShell,
                           public IDeviceCurRenderMgr,
                           public std::enable_shared_from_this<ShellDefaultRender> {
public:
    explicit ShellDefaultRender(pf::Runtime& runtime);
    // Destroys the screens still held.
    ~ShellDefaultRender() override;
    ShellDefaultRender(const ShellDefaultRender&) = delete;
    ShellDefaultRender& operator=(const ShellDefaultRender&) = delete;

    void onBrowseDeactivate() override {}
    void onBrowseReactivate() override {}
    void onBrowseBack(pf::KeyEvent&) override {}

    // Adds the screen container to root (topmost), keeps both files and starts loading them.
    void initShell(const pf::DisplayObjectContainerPtr& root, const MyFile& fileAssets,
                   const MyFile& fileLang) override;
    void onScreenClose(MyScreen& screen, MyScreenPtr next = nullptr) override;
    // A screen already destroyed is ignored; the closing slot is cleared only when it holds that screen.
    void onScreenEnd(MyScreen& screen) override;
    // A screen already destroyed is ignored.
    void onScreenReady(MyScreen& screen) override;
    std::optional<SavedDatasPelmoProfile> getSavedDatas(std::optional<std::string_view> id = std::nullopt,
                                                        bool create = false) override;
    void setSavedDatas(std::optional<std::string_view> id, const SavedDatas* record) override;

    // On locks input at once; off applies the lock rule.
    void switchLock(bool flag);
    void setCurrentScreen(MyScreenPtr next);
    pf::DisplayObjectContainerPtr getScreenContainer(MyScreen& screen) const;

    const MyScreenPtr& getCurScreen() const { return curScreen; }
    const MyScreenPtr& getPrevScreen() const { return prevScreen; }
    bool getIsCurScreenReady() const { return isCurScreenReady; }

protected:
    virtual std::vector<PatternAsset> getAssetsMiniPatterns() const { return {}; }
    virtual std::vector<PatternAsset> getAssetsPatterns() const { return {}; }
    virtual std::shared_ptr<INotifyMallocAssets> getMallocAssetsNotify();
    virtual std::shared_ptr<INotifyMallocAssets> getMallocAssetsMiniNotify();
    virtual void onShellReadyMini();
    virtual void onShellReady() {}
    // Loads and allocates the groups of getAssetsPatterns, or goes to onShellReady when there are none.
    virtual void loadAssets();
    // Stage 1: the texts file, then the catalogue, on one loader.
    virtual void initAssetsMini();
    // The parsed content of a loaded text file, or none when it did not load or does not parse.
    virtual std::unique_ptr<pugi::xml_document> getLoadedAssetsXml() const;
    virtual std::unique_ptr<pugi::xml_document> getLoadedLocalXml() const;
    virtual void createLocalMgr(pugi::xml_document xml);
    // Stage 1 ended: texts manager, then asset manager, then the first group.
    virtual void onAssetsMiniLoaded(RundelLoader& loader);
    virtual void onMallocMiniEnd();
    virtual void onMallocEnd();

    // The host's own handling, for the levels above that route.
    void hostScreenReady(MyScreen& screen);
    void hostScreenEnd(MyScreen& screen);
    // Unlocks only when nothing is closing and the current screen, if any, is ready.
    void applyLockRule();
    // Destroys a screen once; its memory goes after the current event. Taken by value: it clears the slot it came
    // from.
    void destroyScreen(MyScreenPtr screen);
    // Starts the loader and keeps it until its completion, which runs onComplete while the shell lives.
    void startLoader(const std::shared_ptr<RundelLoader>& loader, std::function<void(RundelLoader&)> onComplete);
    // Loads the selected groups with a new loader, then allocates them with the notifier.
    void loadAndMalloc(const std::vector<PatternAsset>& patterns, std::shared_ptr<INotifyMallocAssets> notify);

    pf::Runtime& runtime;
    pf::DisplayObjectContainerPtr container;
    pf::SpritePtr screenContainer;
    std::shared_ptr<const MyFile> fileAssets;
    std::shared_ptr<const MyFile> fileLang;
    MyScreenPtr curScreen;
    MyScreenPtr prevScreen;
    bool isCurScreenReady = false;

private:
    std::unique_ptr<pugi::xml_document> loadedXml(const std::shared_ptr<const MyFile>& file) const;
    // A start-up file is missing or broken: nothing can be built without it.
    void failStartUp(const std::string& what);

    // Every screen that reported its close and has not ended yet, prevScreen the last of them.
    std::vector<MyScreenPtr> m_closing;
    std::unique_ptr<LocalMgr> m_localMgr;
    std::vector<std::shared_ptr<RundelLoader>> m_loaders;
};
