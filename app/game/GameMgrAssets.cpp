/*
 * Runs a chain of asynchronous steps: init starts a loader on the game's patterns, its end starts
 * the allocation, and the end of that calls onGameReady, which tells the shell. Each callback
 * carries a weak pointer and the generation current when its step began, and destroy raises that
 * number so late callbacks leave the game alone. The object must already be owned by a shared_ptr
 * when init is called, otherwise the weak pointer is empty and the chain stops after loading.
 */
#include "app/game/GameMgrAssets.hpp"

#include "app/game/IGameShell.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "framework/assets/NotifyMallocAssets.hpp"
#include "framework/loading/RundelLoader.hpp"
#include "framework/loading/RundelLoaderListener.hpp"

#include <string>

GameMgrAssets::~GameMgrAssets()
{
    // Only the loader is stopped here; freeing and unloading the assets is the work of destroy.
    if (m_loader && !m_loader->isDestroyed()) {
        m_loader->destroy();
    }
}

void GameMgrAssets::init(IGameShell& host, const pf::SpritePtr& container, std::shared_ptr<SavedDatasPelmoGame>)
{
    shell = &host;
    gameContainer = container;
    _mallocRate = 0;
    const int generation = m_generation;
    m_loader = RundelLoader::create();
    AssetsMgr::getInstance().loadAssets(*m_loader, getGamePatternAsset());
    m_loader->load(RundelLoaderListener::create([weak = weak_from_this(), generation](RundelLoader&) {
        const auto self = weak.lock();
        // If init ran in generation 0, destroy makes it 1 and a later init captures 1, so a
        // callback of the first load still holds 0 and is dropped.
        if (self && self->m_generation == generation) {
            self->onAssetsLoaded();
        }
    }));
}

void GameMgrAssets::onAssetsLoaded()
{
    m_loader.reset();
    const int generation = m_generation;
    const std::weak_ptr<GameMgrAssets> weak = weak_from_this();
    // Copied into the end callback so the cleanup can still name the same assets when the object,
    // and its virtual gameId, no longer exist.
    const auto patterns = getGamePatternAsset();
    AssetsMgr::getInstance().mallocAssets(NotifyMallocAssets::create(
                                              [weak, generation, patterns] {
                                                  const auto self = weak.lock();
                                                  if (self && self->m_generation == generation) {
                                                      self->onMallocEnd();
                                                      return;
                                                  }
                                                  // Destroyed meanwhile: what the allocation made after the free goes
                                                  // too.
                                                  AssetsMgr::getInstance().freeAssets(patterns);
                                                  AssetsMgr::getInstance().unloadAssets(nullptr, nullptr, patterns);
                                              },
                                              [weak, generation](int done, int total) {
                                                  const auto self = weak.lock();
                                                  if (self && self->m_generation == generation) {
                                                      self->onMallocProgress(done, total);
                                                  }
                                              }),
                                          patterns);
}

void GameMgrAssets::onMallocProgress(int done, int total)
{
    // The cast avoids an integer division: 3 of 4 gives 0.75 instead of 0.
    _mallocRate = total > 0 ? static_cast<double>(done) / total : 1.0;
}

void GameMgrAssets::onMallocEnd()
{
    _mallocRate = 1;
    onGameReady();
}

void GameMgrAssets::onGameReady()
{
    if (shell) {
        shell->onGameReady();
    }
}

void GameMgrAssets::reset(std::shared_ptr<SavedDatasPelmoGame>)
{
}

void GameMgrAssets::destroy()
{
    // Raised first, so a callback triggered by any of the steps below already counts as out of
    // date.
    ++m_generation;
    if (m_loader && !m_loader->isDestroyed()) {
        m_loader->destroy();
    }
    m_loader.reset();
    const auto patterns = getGamePatternAsset();
    AssetsMgr::getInstance().freeAssets(patterns);
    AssetsMgr::getInstance().unloadAssets(nullptr, nullptr, patterns);
    shell = nullptr;
    gameContainer.reset();
}

void GameMgrAssets::switchPause(bool)
{
}

std::string GameMgrAssets::gameId() const
{
    return {};
}

std::shared_ptr<MyScore> GameMgrAssets::getScore()
{
    return nullptr;
}

std::shared_ptr<SavedDatasPelmoGame> GameMgrAssets::getDatas()
{
    return nullptr;
}

void GameMgrAssets::startGame()
{
}

std::vector<PatternAsset> GameMgrAssets::getGamePatternAsset() const
{
    // An id of "7" gives the group "game7"; the empty id of this class gives just "game".
    return {PatternAsset("game" + gameId(), PatternAsset::FIND_ON_GROUP, PatternAsset::MATCH_ALL)};
}
