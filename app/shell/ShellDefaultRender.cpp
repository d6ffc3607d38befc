/*
 * Hosts the screens and runs the start-up in stages. A closing screen moves to prevScreen and
 * m_closing while its successor becomes curScreen; its end notice destroys it, and the input lock
 * is worked out again after each ready or end. The start-up goes from initShell through
 * onAssetsMiniLoaded and onMallocMiniEnd to onShellReadyMini, then from loadAssets to
 * onShellReady. Its loaders sit in m_loaders until they complete, and callbacks reach the shell
 * through weak pointers, so the shell must be owned by a shared_ptr.
 */
#include "app/shell/ShellDefaultRender.hpp"

#include "app/device/MobileDeviceMgr.hpp"
#include "app/local/LocalMgr.hpp"
#include "app/screen/MyScreen.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "framework/assets/NotifyMallocAssets.hpp"
#include "framework/loading/LoadingFile.hpp"
#include "framework/loading/RundelLoader.hpp"
#include "framework/loading/RundelLoaderListener.hpp"
#include "framework/loading/RundelLoaderMgr.hpp"
#include "framework/loading/file/MyFile.hpp"
#include "framework/shell/MySystem.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/display/Sprite.hpp"

#include <pugixml.hpp>

#include <algorithm>

ShellDefaultRender::ShellDefaultRender(pf::Runtime& runtime)
    : runtime(runtime)
{
}

// prevScreen needs no call of its own, as onScreenClose also puts it in m_closing. Callbacks still
// pending find their weak pointer empty and do nothing.
ShellDefaultRender::~ShellDefaultRender()
{
    for (const auto& screen : m_closing) {
        screen->destroy();
    }
    if (curScreen) {
        curScreen->destroy();
    }
}

void ShellDefaultRender::initShell(const pf::DisplayObjectContainerPtr& root, const MyFile& assets, const MyFile& lang)
{
    container = root;
    screenContainer = std::make_shared<pf::Sprite>();
    container->addChild(screenContainer);
    // Both descriptions are copied, so the caller's objects need not outlive this call; their ids
    // are used again when the loads complete.
    fileAssets = std::make_shared<const MyFile>(assets);
    fileLang = std::make_shared<const MyFile>(lang);
    initAssetsMini();
}

void ShellDefaultRender::onScreenClose(MyScreen& screen, MyScreenPtr next)
{
    if (screen.isDestroyed()) {
        return;
    }
    prevScreen = screen.shared_from_this();
    // A repeated close is not listed twice. If A closes and then B before A has ended, the list
    // holds A and B and prevScreen is B; A's end then removes only A and input stays locked.
    if (std::find(m_closing.begin(), m_closing.end(), prevScreen) == m_closing.end()) {
        m_closing.push_back(prevScreen);
    }
    switchLock(true);
    setCurrentScreen(std::move(next));
}

void ShellDefaultRender::setCurrentScreen(MyScreenPtr next)
{
    curScreen = next;
    // Reset before initScreen, so that a ready notice sent from inside it is not overwritten.
    isCurScreenReady = false;
    if (next) {
        auto layer = std::make_shared<pf::Sprite>();
        // Index 0 is the bottom, so the new screen appears from under the one that is closing.
        getScreenContainer(*next)->addChildAt(layer, 0);
        next->initScreen(*this, layer);
    }
}

void ShellDefaultRender::onScreenReady(MyScreen& screen)
{
    hostScreenReady(screen);
}

void ShellDefaultRender::onScreenEnd(MyScreen& screen)
{
    hostScreenEnd(screen);
}

void ShellDefaultRender::hostScreenReady(MyScreen& screen)
{
    if (screen.isDestroyed()) {
        return;
    }
    // start may lead to the screen's own close and end, so a reference is held until the lock has
    // been worked out.
    const auto keep = screen.shared_from_this();
    isCurScreenReady = true;
    screen.start();
    applyLockRule();
}

void ShellDefaultRender::hostScreenEnd(MyScreen& screen)
{
    if (screen.isDestroyed()) {
        return;
    }
    const auto ended = screen.shared_from_this();
    if (prevScreen == ended) {
        prevScreen.reset();
    }
    destroyScreen(ended);
    applyLockRule();
}

// Expects to be called from inside the screen's own callback: the screen leaves the slots and is
// destroyed now, but its memory is handed to the runtime so that the callback can return into a
// living object.
void ShellDefaultRender::destroyScreen(MyScreenPtr screen)
{
    if (!screen) {
        return;
    }
    std::erase(m_closing, screen);
    if (prevScreen == screen) {
        prevScreen.reset();
    }
    screen->destroy();
    runtime.releaseLater(screen);
}

// This level keeps no store, so the answer is none even when create is set.
std::optional<SavedDatasPelmoProfile> ShellDefaultRender::getSavedDatas(std::optional<std::string_view>, bool)
{
    return std::nullopt;
}

void ShellDefaultRender::setSavedDatas(std::optional<std::string_view>, const SavedDatas*)
{
}

void ShellDefaultRender::switchLock(bool flag)
{
    if (flag) {
        if (auto* device = MobileDeviceMgr::getInstance()) {
            device->switchLock(true);
        }
        return;
    }
    applyLockRule();
}

// Only ever unlocks; when a condition fails, the lock stays as it was. With no closing screen and
// no current one, as during play, input is unlocked.
void ShellDefaultRender::applyLockRule()
{
    if (prevScreen || (curScreen && !isCurScreenReady)) {
        return;
    }
    if (auto* device = MobileDeviceMgr::getInstance()) {
        device->switchLock(false);
    }
}

pf::DisplayObjectContainerPtr ShellDefaultRender::getScreenContainer(MyScreen&) const
{
    return screenContainer;
}

// The weak pointer keeps a pending allocation from holding the shell alive or calling one that is
// gone.
std::shared_ptr<INotifyMallocAssets> ShellDefaultRender::getMallocAssetsNotify()
{
    return NotifyMallocAssets::create([weak = weak_from_this()] {
        if (const auto self = weak.lock()) {
            self->onMallocEnd();
        }
    });
}

std::shared_ptr<INotifyMallocAssets> ShellDefaultRender::getMallocAssetsMiniNotify()
{
    return NotifyMallocAssets::create([weak = weak_from_this()] {
        if (const auto self = weak.lock()) {
            self->onMallocMiniEnd();
        }
    });
}

void ShellDefaultRender::onShellReadyMini()
{
    loadAssets();
}

// With no patterns, onShellReady runs inside this call instead of in a later completion.
void ShellDefaultRender::loadAssets()
{
    const auto patterns = getAssetsPatterns();
    if (patterns.empty()) {
        onShellReady();
        return;
    }
    loadAndMalloc(patterns, getMallocAssetsNotify());
}

void ShellDefaultRender::initAssetsMini()
{
    // One loader carries both files, so its single completion finds the two of them finished.
    auto loader = RundelLoader::create();
    loader->addTxtFile(fileLang);
    loader->addTxtFile(fileAssets);
    startLoader(loader, [this](RundelLoader& done) { onAssetsMiniLoaded(done); });
}

void ShellDefaultRender::startLoader(const std::shared_ptr<RundelLoader>& loader,
                                     std::function<void(RundelLoader&)> onComplete)
{
    m_loaders.push_back(loader);
    loader->load(
        RundelLoaderListener::create([weak = weak_from_this(), onComplete = std::move(onComplete)](RundelLoader& done) {
            // The locked pointer is held until onComplete returns, which is why callers may
            // capture a bare this.
            const auto self = weak.lock();
            if (!self) {
                return;
            }
            const auto it = std::find_if(self->m_loaders.begin(), self->m_loaders.end(),
                                         [&done](const auto& held) { return held.get() == &done; });
            if (it != self->m_loaders.end()) {
                // The loader is still running this callback, so its release waits. It leaves the
                // list before onComplete, which may start another loader and so change m_loaders.
                self->runtime.releaseLater(*it);
                self->m_loaders.erase(it);
            }
            onComplete(done);
        }));
}

std::unique_ptr<pugi::xml_document> ShellDefaultRender::loadedXml(const std::shared_ptr<const MyFile>& file) const
{
    const auto loaded = RundelLoaderMgr::getInstance().getLoadingFile(file->id());
    if (!loaded) {
        return nullptr;
    }
    const std::string text = loaded->getLoadedText();
    auto doc = std::make_unique<pugi::xml_document>();
    // The document keeps its own copy of the text, so the local string may go. Text without a root
    // element, an empty one included, counts as unreadable.
    const pugi::xml_parse_result parsed = doc->load_buffer(text.data(), text.size());
    if (!parsed || !doc->document_element()) {
        MySystem::traceDebug("ERROR : ShellDefaultRender : fichier illisible : " + file->id() + " : " +
                             parsed.description());
        return nullptr;
    }
    return doc;
}

std::unique_ptr<pugi::xml_document> ShellDefaultRender::getLoadedAssetsXml() const
{
    return loadedXml(fileAssets);
}

std::unique_ptr<pugi::xml_document> ShellDefaultRender::getLoadedLocalXml() const
{
    return loadedXml(fileLang);
}

void ShellDefaultRender::createLocalMgr(pugi::xml_document xml)
{
    m_localMgr = std::make_unique<LocalMgr>(std::move(xml));
}

// Both files must parse before either manager is built, so a failure leaves neither half made
// here. The texts document moves into the LocalMgr, while the catalogue lives only until this
// method returns.
void ShellDefaultRender::onAssetsMiniLoaded(RundelLoader&)
{
    auto local = getLoadedLocalXml();
    if (!local) {
        failStartUp(fileLang->id());
        return;
    }
    auto catalogue = getLoadedAssetsXml();
    if (!catalogue) {
        failStartUp(fileAssets->id());
        return;
    }
    createLocalMgr(std::move(*local));
    AssetsMgr::getInstance(catalogue.get());
    const auto patterns = getAssetsMiniPatterns();
    if (patterns.empty()) {
        // With no first group there is nothing to allocate, so the end of that stage is called
        // directly.
        onMallocMiniEnd();
        return;
    }
    loadAndMalloc(patterns, getMallocAssetsMiniNotify());
}

void ShellDefaultRender::onMallocMiniEnd()
{
    onShellReadyMini();
}

void ShellDefaultRender::onMallocEnd()
{
    onShellReady();
}

void ShellDefaultRender::loadAndMalloc(const std::vector<PatternAsset>& patterns,
                                       std::shared_ptr<INotifyMallocAssets> notify)
{
    auto loader = RundelLoader::create();
    AssetsMgr::getInstance().loadAssets(*loader, patterns);
    // The patterns are copied into the callback because the caller's list is gone by the time the
    // load completes. Allocation starts only then, as it works on the loaded files.
    startLoader(loader, [patterns, notify = std::move(notify)](RundelLoader&) mutable {
        AssetsMgr::getInstance().mallocAssets(std::move(notify), patterns);
    });
}

// The callers return right after this, so the start-up goes no further. Without a device manager
// the message is logged and the app is not asked to exit.
void ShellDefaultRender::failStartUp(const std::string& what)
{
    const std::string message =
        "ERROR : ShellDefaultRender::onAssetsMiniLoaded : fichier absent ou illisible : " + what;
    MySystem::traceAndLog(pf::Level::Error, "shell", message);
    if (auto* device = MobileDeviceMgr::getInstance()) {
        device->exit();
    }
}
