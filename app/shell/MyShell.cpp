/*
 * Decides which screen follows which and runs a game's life between them. A closing screen passes
 * through routeNextScreen, which may replace the screen it named; ready and end notices get game
 * steps added around hostScreenReady and hostScreenEnd. When the game menu ends for the pre-game
 * help, its assets are freed and the game is launched; onGameReady then starts the help, and the
 * help's end starts play. Leaving runs killGame, then initGUIMemory, whose load and allocation
 * finish by closing the black screen. The handlers choose their step from curScreen, prevScreen
 * and the two isCurGame flags.
 */
#include "app/shell/MyShell.hpp"

#include "app/device/MobileDeviceMgr.hpp"
#include "app/game/IGameMgr.hpp"
#include "app/screen/ScreenBlack.hpp"
#include "app/screen/ScreenBlackPlayAgain.hpp"
#include "app/screen/ScreenBlackToGUI.hpp"
#include "app/screen/ScreenChoixJoueur.hpp"
#include "app/screen/ScreenGameMenu.hpp"
#include "app/screen/ScreenKiwop.hpp"
#include "app/screen/ScreenMainMenu.hpp"
#include "app/shell/ScreenFactory.hpp"
#include "app/shell/score/MyScorePelmo.hpp"
#include "app/shell/xiti/XitiMgr.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "framework/assets/NotifyMallocAssets.hpp"
#include "framework/loading/RundelLoader.hpp"
#include "framework/shell/MySystem.hpp"
#include "platform/core/Log.hpp"
#include "platform/events/KeyEvent.hpp"

#include <string>

namespace {

// A null pointer answers false, so the handlers can pass curScreen.get() when no screen is
// current. A class derived from T matches too.
template <typename T>
bool is(const MyScreen* screen)
{
    return dynamic_cast<const T*>(screen) != nullptr;
}

std::vector<PatternAsset> group(std::string_view id)
{
    return {PatternAsset(std::string(id), PatternAsset::FIND_ON_GROUP, PatternAsset::MATCH_ALL)};
}

} // namespace

void MyShell::onScreenClose(MyScreen& screen, MyScreenPtr next)
{
    if (screen.isDestroyed()) {
        return;
    }
    // Holds the screen until this call returns, because the routing and the base step may change
    // the slots that own it.
    const auto keep = screen.shared_from_this();
    GameShellPelmo::onScreenClose(screen, routeNextScreen(screen, std::move(next)));
}

// The order of the tests matters only for the closing screen's type; a pair that matches no case
// keeps the screen it named, which may be none.
MyScreenPtr MyShell::routeNextScreen(MyScreen& closing, MyScreenPtr named)
{
    if (is<ScreenKiwop>(&closing) || ScreenFactory::isMoreApps(&closing)) {
        return std::make_shared<ScreenMainMenu>();
    }
    // From the main menu only the credits and the more-apps page are honoured. Whatever else it
    // names, or nothing at all, leads to the player choice.
    if (is<ScreenMainMenu>(&closing)) {
        if (ScreenFactory::isCredits(named.get()) || ScreenFactory::isMoreApps(named.get())) {
            return named;
        }
        return std::make_shared<ScreenChoixJoueur>();
    }
    if (const auto* choice = dynamic_cast<const ScreenChoixJoueur*>(&closing);
        choice && is<ScreenGameMenu>(named.get())) {
        // The profile index is set before the snapshot is taken, since updateTmpProfile reads the
        // current profile. The menu's saved scroll position is reset because it belongs to the
        // previous visit.
        profileIndex = choice->selectedProfile();
        ScreenGameMenu::resetSavedSrollY();
        updateTmpProfile();
        return named;
    }
    if (const auto* menu = dynamic_cast<const ScreenGameMenu*>(&closing);
        menu && ScreenFactory::isAidePreGame(named.get())) {
        // Missions are numbered from 1 and the menu's indexes from 0: selected index 2 records the
        // id "3".
        _gameId = std::to_string(menu->selectedGameIndex() + 1);
        return named;
    }
    // At this point prevScreen is still the screen that closed earlier, as the base step has not
    // yet put the black screen there. Once destroyed, the game-over screen can still send its end
    // notice, which the isDestroyed test then ignores.
    if (is<ScreenBlack>(&closing) && ScreenFactory::isGameover(prevScreen.get())) {
        destroyScreen(prevScreen);
    }
    return named;
}

void MyShell::onScreenReady(MyScreen& screen)
{
    if (screen.isDestroyed()) {
        return;
    }
    const auto keep = screen.shared_from_this();
    // The help is shown but not started: returning before hostScreenReady leaves isCurScreenReady
    // false, so input stays locked until onGameReady passes the notice on.
    if (ScreenFactory::isAidePreGame(&screen)) {
        startGameMusic();
        return;
    }
    // The main assets start loading only once the splash is ready; onShellReady unlocks the splash
    // when they are allocated.
    if (is<ScreenKiwop>(&screen)) {
        initProfiles();
        loadAssets();
    } else if (is<ScreenBlackPlayAgain>(&screen)) {
        if (const auto game = curGame) {
            game->reset();
        }
    } else if (is<ScreenBlackToGUI>(&screen)) {
        // The game is killed here only if no other screen but a game-over one is still closing. If
        // a help page is closing, its own end in onScreenEnd does the kill and the reload, so they
        // run once on either path.
        if (!prevScreen || ScreenFactory::isGameover(prevScreen.get())) {
            if (prevScreen) {
                onScreenEnd(*prevScreen);
            }
            killGame();
            initGUIMemory();
        }
    }
    hostScreenReady(screen);
}

// The host step comes first and clears the ended screen from prevScreen. After it, curScreen is
// the screen chosen when this one closed, and whether there is one tells leaving from playing on.
void MyShell::onScreenEnd(MyScreen& screen)
{
    if (screen.isDestroyed()) {
        return;
    }
    const auto keep = screen.shared_from_this();
    hostScreenEnd(screen);
    if (ScreenFactory::isAidePreGame(&screen)) {
        // No following screen means the player chose to play; a following one means the game is
        // being left.
        if (!curScreen) {
            startGame();
        } else {
            killGame();
            initGUIMemory();
        }
    } else if (ScreenFactory::isAideInGame(&screen)) {
        // The order of these cases matters. Leaving wins over everything, an app still in the
        // background gets the help again, a start that was put off is made now, and only then is a
        // paused play resumed.
        if (curScreen) {
            killGame();
            initGUIMemory();
        } else if (const auto* device = MobileDeviceMgr::getInstance(); device && device->isDeactivate()) {
            openInGameHelp(true);
        } else if (isCurGameWaitReactivateToStart) {
            startGame();
        } else {
            switchGamePause(false);
        }
    } else if (is<ScreenGameMenu>(&screen)) {
        // The menu assets are freed only when the menu has ended, since until then it may still
        // draw them, and only when the pre-game help follows.
        if (ScreenFactory::isAidePreGame(curScreen.get())) {
            flushGUIMemory();
            launchGame();
        }
    } else if (is<ScreenBlackPlayAgain>(&screen)) {
        startGame();
    }
}

void MyShell::onBrowseBack(pf::KeyEvent& event)
{
    // The event is stopped before the lock is tested, so a key pressed while input is locked is
    // swallowed instead of reaching the system's default action.
    if (event.keyCode() != pf::Keys::Back && event.keyCode() != pf::Keys::Menu) {
        return;
    }
    event.preventDefault();
    event.stopImmediatePropagation();
    auto* device = MobileDeviceMgr::getInstance();
    // Tested before the lock, so the splash can be left while input is still locked during
    // loading.
    if (is<ScreenKiwop>(curScreen.get())) {
        if (device) {
            device->exit();
        }
        return;
    }
    if (device && device->isLocked()) {
        return;
    }
    if (const auto screen = curScreen) {
        screen->onBrowseBack(event);
    } else if (isCurGameStarted) {
        openInGameHelp(false);
    }
}

void MyShell::onBrowseDeactivate()
{
    // A closing screen blocks the help as well as a current one, so it opens only over a play with
    // nothing on top.
    if (isCurGameStarted && !curScreen && !prevScreen) {
        openInGameHelp(true);
    }
}

void MyShell::onGameReady()
{
    if (is<ScreenBlackPlayAgain>(curScreen.get())) {
        return;
    }
    const auto screen = curScreen;
    // The ready test stops a second report from starting the same help twice. A null screen fails
    // the type test, so the dereference below is reached only with a help page.
    if (!ScreenFactory::isAidePreGame(screen.get()) || isCurScreenReady) {
        const std::string message =
            "WARNING : MyShell::onGameReady : aucune aide avant le jeu n'attend le jeu ; ignoré";
        MySystem::traceAndLog(pf::Level::Warning, "shell", message);
        return;
    }
    hostScreenReady(*screen);
}

void MyShell::onGameAborted()
{
    if (curScreen) {
        MySystem::traceDebug("WARNING : MyShell::onGameAborted : un écran est déjà affiché ; ignoré");
        return;
    }
    // Cleared first, so that going to the background during the black screen does not open the
    // in-game help.
    isCurGameStarted = false;
    switchGamePause(true);
    switchLock(true);
    setCurrentScreen(std::make_shared<ScreenBlackToGUI>(false, curGame ? std::optional<std::string>(curGame->gameId())
                                                                       : std::nullopt));
}

void MyShell::onGameover(std::shared_ptr<MyScore> score, std::shared_ptr<SavedDatasPelmoGame> record)
{
    if (curScreen || !isCurGameStarted || !curGame) {
        MySystem::traceDebug("WARNING : MyShell::onGameover : pas de partie en cours ; ignoré");
        return;
    }
    if (!score) {
        score = curGame->getScore();
    }
    auto pelmoScore = std::dynamic_pointer_cast<MyScorePelmo>(score);
    if (!pelmoScore) {
        // A score of another type is rebuilt from its points with the step limits and the star
        // cap; with no score at all, getDefaultScore supplies one.
        pelmoScore =
            score ? std::make_shared<MyScorePelmo>(score->score(), SCORE_STEP1, SCORE_STEP2, SCORE_STEP3, getStarCap())
                  : getDefaultScore(record);
    }
    // Without a record nothing is stored and the result is never a best one.
    const bool isBest = record ? manageEndGameSavedDatas(*pelmoScore, *record) : false;
    isCurGameStarted = false;
    switchGamePause(true);
    switchLock(true);
    setCurrentScreen(ScreenFactory::makeGameover(pelmoScore, isBest));
}

void MyShell::openInGameHelp(bool fromBackground)
{
    if (curScreen) {
        MySystem::traceDebug("WARNING : MyShell::openInGameHelp : un écran est déjà affiché ; ignoré");
        return;
    }
    switchLock(true);
    setCurrentScreen(ScreenFactory::makeAideInGame(fromBackground));
    switchGamePause(true);
}

// Reached from the end of the pre-game help, of the play-again black screen, or of an in-game help
// that held the start back.
void MyShell::startGame()
{
    if (!curGame) {
        MySystem::traceDebug("WARNING : MyShell::startGame : aucun jeu pour la mission " + _gameId +
                             " ; retour au menu des jeux");
        isCurGameStarted = false;
        isCurGameWaitReactivateToStart = false;
        switchLock(true);
        // With nothing closing, this screen's ready notice runs killGame and reloads the menu
        // assets, as for an abort.
        setCurrentScreen(std::make_shared<ScreenBlackToGUI>(false, _gameId));
        return;
    }
    if (const auto* device = MobileDeviceMgr::getInstance(); device && device->isDeactivate()) {
        // isCurGameStarted stays false here; the flag makes the end of the in-game help call
        // startGame again instead of resuming.
        isCurGameWaitReactivateToStart = true;
        openInGameHelp(true);
        return;
    }
    isCurGameWaitReactivateToStart = false;
    isCurGameStarted = true;
    if (auto* xiti = XitiMgr::getInstance()) {
        if (const auto page = gameStatPage(curGame->gameId())) {
            xiti->sendStat(*page);
        }
    }
    startGameMusic();
    GameShellPelmo::startGame();
}

void MyShell::killGame()
{
    // The id is read before the base step ends the game. With mission "3" and no game, the pattern
    // is TUTO_ASSET_RADIX followed by "3".
    const std::string id = curGame ? curGame->gameId() : _gameId;
    if (!id.empty()) {
        const std::vector<PatternAsset> tuto = {
            PatternAsset(std::string(TUTO_ASSET_RADIX) + id, PatternAsset::FIND_ON_ID, PatternAsset::MATCH_ALL)};
        AssetsMgr::getInstance().freeAssets(tuto);
        AssetsMgr::getInstance().unloadAssets(nullptr, nullptr, tuto);
    }
    isCurGameStarted = false;
    isCurGameWaitReactivateToStart = false;
    GameShellPelmo::killGame();
}

SavedDatasPelmoGame MyShell::getTmpGameSavedDatas(std::string_view gameId) const
{
    if (tmpProfile) {
        if (const auto entry = tmpProfile->getGameDatas(gameId)) {
            return SavedDatasPelmoGame(*entry);
        }
    }
    return SavedDatasPelmoGame();
}

void MyShell::updateTmpProfile()
{
    tmpProfile = getCurProfileSavedDatas();
}

std::vector<PatternAsset> MyShell::getAssetsMiniPatterns() const
{
    return group(ASSET_GROUP_MIN);
}

std::vector<PatternAsset> MyShell::getAssetsPatterns() const
{
    return group(ASSET_GROUP_MAIN);
}

void MyShell::onShellReadyMini()
{
    setCurrentScreen(std::make_shared<ScreenKiwop>());
}

void MyShell::onShellReady()
{
    if (const auto splash = std::dynamic_pointer_cast<ScreenKiwop>(curScreen)) {
        splash->unlock();
    }
}

std::vector<PatternAsset> MyShell::getGUIMemoryPatterns() const
{
    return group(ASSET_GROUP_GUI);
}

// The reverse of initGUIMemory: the allocated assets are freed first, then the loaded files are
// dropped.
void MyShell::flushGUIMemory()
{
    const auto patterns = getGUIMemoryPatterns();
    AssetsMgr::getInstance().freeAssets(patterns);
    AssetsMgr::getInstance().unloadAssets(nullptr, nullptr, patterns);
}

void MyShell::initGUIMemory()
{
    auto loader = RundelLoader::create();
    AssetsMgr::getInstance().loadAssets(*loader, getGUIMemoryPatterns());
    // Capturing this is enough, because startLoader calls back only while it holds the shell.
    startLoader(loader, [this](RundelLoader& done) { onGUIMemoryLoaded(done); });
}

void MyShell::onGUIMemoryLoaded(RundelLoader&)
{
    // The allocation may outlast the shell, so the notifier holds it weakly. The cast is needed
    // because weak_from_this comes from the base class.
    AssetsMgr::getInstance().mallocAssets(NotifyMallocAssets::create([weak = weak_from_this()] {
                                              if (const auto self = std::static_pointer_cast<MyShell>(weak.lock())) {
                                                  self->onGUIMemoryMallocEnd();
                                              }
                                          }),
                                          getGUIMemoryPatterns());
}

void MyShell::onGUIMemoryMallocEnd()
{
    // Closing the black screen sends it through onScreenClose, which brings in the screen it
    // names; until then it covers the reload.
    if (const auto black = std::dynamic_pointer_cast<ScreenBlack>(curScreen)) {
        black->close();
        return;
    }
    MySystem::traceDebug("WARNING : MyShell::onGUIMemoryMallocEnd : l'écran courant n'est pas un écran noir");
}
