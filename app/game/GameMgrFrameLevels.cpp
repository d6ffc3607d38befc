/*
 * Brings in one asset group at a time in two stages, files first and allocation second, and hands
 * the finished group to the subclass through onPieceLoaded. A load is tied to the value
 * m_pieceGeneration had when it began; dropping the load bumps that number, so a late callback
 * finds a mismatch and gives up. The reset flag and the shared input lock hold play back until
 * both startGame and the end of the piece's entrance have come.
 */
#include "app/game/GameMgrFrameLevels.hpp"

#include "app/device/MobileDeviceMgr.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "framework/assets/NotifyMallocAssets.hpp"
#include "framework/loading/RundelLoader.hpp"
#include "framework/loading/RundelLoaderListener.hpp"

GameMgrFrameLevels::GameMgrFrameLevels(std::string_view hudType, bool withLives)
    : GameMgrFrame(hudType, withLives)
{
}

GameMgrFrameLevels::~GameMgrFrameLevels()
{
    if (m_pieceLoader && !m_pieceLoader->isDestroyed()) {
        m_pieceLoader->destroy();
    }
}

std::vector<PatternAsset> GameMgrFrameLevels::getGamePatternAsset() const
{
    std::vector<PatternAsset> patterns = GameMgrFrame::getGamePatternAsset();
    if (!isFirstLvlPreloaded) {
        patterns.emplace_back(firstPieceGroup(), PatternAsset::FIND_ON_GROUP, PatternAsset::MATCH_ALL);
    }
    return patterns;
}

void GameMgrFrameLevels::startGame()
{
    if (!tryTrigger()) {
        lockInput(true);
        switchPause(false);
    }
}

bool GameMgrFrameLevels::tryTrigger()
{
    if (isResetting) {
        // The first call after a reset uses up the flag, so whichever of startGame and the
        // entrance's end comes second starts the play.
        isResetting = false;
        return false;
    }
    lockInput(false);
    switchPause(false);
    startCurPiece();
    return true;
}

void GameMgrFrameLevels::reset(std::shared_ptr<SavedDatasPelmoGame> record)
{
    GameMgrFrame::reset(std::move(record));
    isResetting = true;
    loadPiece(firstPieceGroup());
}

void GameMgrFrameLevels::destroy()
{
    dropPieceLoad();
    GameMgrFrame::destroy();
}

void GameMgrFrameLevels::loadPiece(const std::string& group)
{
    // Has to come first: it bumps the generation copied below and clears m_loadingGroup, which is
    // then set to the new group.
    dropPieceLoad();
    lockInput(true);
    m_loadingGroup = group;
    const int generation = m_pieceGeneration;
    m_pieceLoader = RundelLoader::create();
    AssetsMgr::getInstance().loadAssets(*m_pieceLoader, groupPattern(group));
    // The callbacks hold a weak pointer, so a pending load does not keep a released game alive.
    std::weak_ptr<GameMgrAssets> weak = weak_from_this();
    m_pieceLoader->load(RundelLoaderListener::create([weak, generation](RundelLoader&) {
        if (const auto self = std::static_pointer_cast<GameMgrFrameLevels>(weak.lock())) {
            self->onPieceFilesLoaded(generation);
        }
    }));
}

void GameMgrFrameLevels::onPieceFilesLoaded(int generation)
{
    if (generation != m_pieceGeneration) {
        return;
    }
    // From here the allocation callback is in charge of cleaning up: with no loader left,
    // dropPieceLoad unloads nothing itself. m_loadingGroup stays set, so isPieceLoading still
    // answers true.
    m_pieceLoader.reset();
    // Copied because a newer load may change the member before the allocation ends.
    const std::string group = m_loadingGroup;
    std::weak_ptr<GameMgrAssets> weak = weak_from_this();
    AssetsMgr::getInstance().mallocAssets(NotifyMallocAssets::create([weak, generation, group] {
                                              const auto self =
                                                  std::static_pointer_cast<GameMgrFrameLevels>(weak.lock());
                                              if (self && self->m_pieceGeneration == generation) {
                                                  // Cleared before the call, since onPieceLoaded may
                                                  // itself start a load whose group name would
                                                  // otherwise be wiped.
                                                  self->m_loadingGroup.clear();
                                                  self->onPieceLoaded(group);
                                                  return;
                                              }
                                              // Dropped meanwhile: unless a newer load asks for the same group,
                                              // what this allocation made goes.
                                              if (!self || self->m_loadingGroup != group) {
                                                  // If A was dropped for B, A is freed here; if A was
                                                  // dropped for A again, the newer load still needs
                                                  // it.
                                                  freePieceGroup(group);
                                              }
                                          }),
                                          groupPattern(group));
}

void GameMgrFrameLevels::dropPieceLoad()
{
    ++m_pieceGeneration;
    if (m_pieceLoader && !m_pieceLoader->isDestroyed()) {
        // Still fetching: what came in already goes.
        m_pieceLoader->destroy();
        // Needs m_loadingGroup, so it runs before the clear below.
        AssetsMgr::getInstance().unloadAssets(nullptr, nullptr, groupPattern(m_loadingGroup));
    }
    m_pieceLoader.reset();
    m_loadingGroup.clear();
}

// Static, so that the allocation callback can clean up even when the game object is gone.
void GameMgrFrameLevels::freePieceGroup(const std::string& group)
{
    const auto patterns = groupPattern(group);
    AssetsMgr::getInstance().freeAssets(patterns);
    AssetsMgr::getInstance().unloadAssets(nullptr, nullptr, patterns);
}

std::vector<PatternAsset> GameMgrFrameLevels::groupPattern(const std::string& group)
{
    return {PatternAsset(group, PatternAsset::FIND_ON_GROUP, PatternAsset::MATCH_ALL)};
}

void GameMgrFrameLevels::lockInput(bool locked)
{
    if (MobileDeviceMgr* device = MobileDeviceMgr::getInstance()) {
        device->switchLock(locked);
    }
}
