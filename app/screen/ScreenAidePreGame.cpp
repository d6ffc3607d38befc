/*
 * Runs the help page in stages: init hides the two buttons and reports ready, start() begins
 * loading the tutorial, the loader's end asks for its allocation, and the end of that shows and
 * wires the buttons. The page can be closed or destroyed between stages, so the later ones check
 * for that before touching it. Leaving goes through startClose() and then the shell's
 * onScreenClose(), with a black screen for the menu and no next screen for play.
 */
#include "app/screen/ScreenAidePreGame.hpp"

#include "app/screen/ScreenBlackToGUI.hpp"
#include "app/shell/xiti/XitiMgr.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "framework/assets/NotifyMallocAssets.hpp"
#include "framework/assets/PatternAsset.hpp"
#include "framework/loading/RundelLoader.hpp"
#include "framework/loading/RundelLoaderListener.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/display/DisplayObjectContainer.hpp"

ScreenAidePreGame::ScreenAidePreGame() = default;

ScreenAidePreGame::~ScreenAidePreGame() = default;

void ScreenAidePreGame::showButtonClips(bool visible) const
{
    // Either clip can be null, and a missing one is skipped.
    for (const auto& clip : {getBtMenuGraphic(), getBtPlayGraphic()}) {
        if (clip) {
            clip->setVisible(visible);
        }
    }
}

void ScreenAidePreGame::onInitAide()
{
    showButtonClips(false);
    // onScreenReady() may end in this page being destroyed. The local reference keeps the object
    // valid until the method returns, and the game id is read beforehand so that it does not
    // depend on the page's state after the call.
    auto keep = shared_from_this();
    const std::string id = gameId();
    shell->onScreenReady(*this);
    if (isDestroyed()) {
        return;
    }
    if (XitiMgr* xiti = XitiMgr::getInstance()) {
        xiti->sendStat(std::string(STAT_PAGE_RADIX) + id);
    }
}

void ScreenAidePreGame::start()
{
    // m_started is not reset here, so a second start() does not begin a second load.
    if (isDestroyed() || isClosing() || m_started) {
        return;
    }
    m_started = true;
    loadAsset();
}

void ScreenAidePreGame::loadAsset()
{
    if (!AssetsMgr::hasInstance()) {
        return;
    }
    // The loader is a member, not a local, so that onDestroyAide() can stop a load still in
    // progress.
    m_loader = RundelLoader::create();
    AssetsMgr::getInstance().loadAssets(*m_loader, tutoPattern());
    auto done = guarded<ScreenAidePreGame>([](ScreenAidePreGame& self) { self.onLoadAssetComplete(); });
    m_loader->load(RundelLoaderListener::create([done = std::move(done)](RundelLoader&) { done(); }));
}

void ScreenAidePreGame::onLoadAssetComplete()
{
    // The loader is still running its own end.
    runtime().releaseLater(std::move(m_loader));
    // Nothing has been allocated at this point, so a closing page can simply stop here.
    if (isClosing()) {
        return;
    }
    // The pattern is copied into the callback because the page may be gone when the allocation
    // ends, and freeing needs the same pattern that was allocated.
    const PatternAsset tuto = tutoPattern();
    AssetsMgr::getInstance().mallocAssets(NotifyMallocAssets::create([weak = weak_from_this(), tuto] {
                                              const auto self =
                                                  std::static_pointer_cast<ScreenAidePreGame>(weak.lock());
                                              if (self && !self->isDestroyed() && !self->isClosing()) {
                                                  self->onMallocEnd();
                                                  return;
                                              }
                                              // The page was closed by a key meanwhile: it shows nothing, and
                                              // the tutorial allocated for it is freed again.
                                              AssetsMgr::getInstance().freeAssets(tuto);
                                          }),
                                          tuto);
}

PatternAsset ScreenAidePreGame::tutoPattern() const
{
    return PatternAsset(getTutoAssetName(), PatternAsset::FIND_ON_ID, PatternAsset::MATCH_ALL);
}

void ScreenAidePreGame::onMallocEnd()
{
    showButtonClips(true);
    initTuto();
    initBtMenu();
    initBtPlay();
}

void ScreenAidePreGame::closeToMenu()
{
    if (isDestroyed() || isClosing()) {
        return;
    }
    auto keep = shared_from_this();
    // The shell pointer is copied before startClose(), so the report below does not rely on the
    // member still being set.
    IShell* host = shell;
    startClose();
    host->onScreenClose(*this, std::make_shared<ScreenBlackToGUI>(true));
}

void ScreenAidePreGame::onBtMenuClicked()
{
    closeToMenu();
}

void ScreenAidePreGame::onBtPlayClicked()
{
    // A second click, or a click after the menu key, finds the page closing and does nothing.
    if (isDestroyed() || isClosing()) {
        return;
    }
    auto keep = shared_from_this();
    IShell* host = shell;
    startClose();
    host->onScreenClose(*this);
}

void ScreenAidePreGame::onBrowseBack(pf::KeyEvent& /*event*/)
{
    closeToMenu();
}

void ScreenAidePreGame::onDestroyAide()
{
    // m_loader is still set only if the load has not ended, since onLoadAssetComplete() moves it
    // away.
    if (m_loader) {
        m_loader->destroy();
        runtime().releaseLater(std::move(m_loader));
    }
    // Undoes the hiding done at init, in case the page goes before onMallocEnd() has run.
    showButtonClips(true);
}
