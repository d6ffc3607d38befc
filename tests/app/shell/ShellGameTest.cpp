#include "app/screen/ScreenAideInGame.hpp"
#include "app/screen/ScreenAidePreGame.hpp"
#include "app/screen/ScreenBlackPlayAgain.hpp"
#include "app/screen/ScreenBlackToGUI.hpp"
#include "app/screen/ScreenGameMenu.hpp"
#include "app/screen/ScreenGameover.hpp"
#include "app/shell/score/MyScorePelmo.hpp"
#include "framework/assets/AssetDesc.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "framework/loading/RundelLoaderMgr.hpp"
#include "tests/app/screen/ScreenTestWorld.hpp"
#include "tests/app/shell/ShellGameWorld.hpp"
#include "toolkit/soundManager.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using shellgame::GameWorld;
using Log = std::vector<std::string>;

// Launches the mission and runs to the pre-game help showing its tutorial, input free.
std::shared_ptr<ScreenAidePreGame> toHelp(GameWorld& w, const std::string& mission)
{
    w.launch(mission);
    auto help = w.current<ScreenAidePreGame>();
    EXPECT_TRUE(help);
    EXPECT_TRUE(w.tickUntil([&] { return help && help->isTutoShown() && w.settled(); }));
    return help;
}

// From the help's play control to the running game.
void toPlay(GameWorld& w, const std::string& mission)
{
    toHelp(w, mission);
    w.tapCentre();
    EXPECT_TRUE(w.tickUntil([&] { return !w.shell->getCurScreen() && w.settled(); }));
    EXPECT_TRUE(w.shell->getIsCurGameStarted());
}

bool isMalloc(const std::string& asset)
{
    const auto desc = AssetsMgr::getInstance().getAssetDescById(asset);
    return desc && desc->isMalloc();
}

bool isFileLoaded(const std::string& asset)
{
    const auto desc = AssetsMgr::getInstance().getAssetDescById(asset);
    return desc && desc->file() && RundelLoaderMgr::getInstance().getLoadingFile(desc->file()->id());
}

TEST(ShellGame, LaunchWaitsForTheGameThenStartsWithItsPageAndMusic)
{
    GameWorld w;
    const auto game = w.makeGame("6", MyPelmoHUD::TYPE_SCORE_TIME);
    w.launch("6");
    const auto help = w.current<ScreenAidePreGame>();
    ASSERT_TRUE(help);
    // The help is shown and the game's music plays; the help waits for the game, input locked.
    EXPECT_EQ(soundManager::getInstance().musicId(), "Musique3.mp3");
    EXPECT_FALSE(w.shell->getIsCurScreenReady());
    EXPECT_TRUE(w.device->isLocked());
    EXPECT_EQ(w.log, Log{"init"});
    ASSERT_TRUE(w.shell->getCurGameHUD());
    EXPECT_EQ(w.shell->getCurGameHUD(), game->hud());
    EXPECT_EQ(w.shell->getCurGame(), game);
    EXPECT_EQ(game->scene->parent(), w.shell->getGameContainer().get());

    ASSERT_TRUE(w.tickUntil([&] { return help->isTutoShown() && w.settled(); }));
    EXPECT_EQ(w.log, (Log{"init", "ready"}));
    EXPECT_EQ(w.hits("jeu6_aimants"), 0);

    w.tapCentre();
    ASSERT_TRUE(w.tickUntil([&] { return !w.shell->getCurScreen() && w.settled(); }));
    EXPECT_EQ(w.log, (Log{"init", "ready", "start"}));
    EXPECT_TRUE(w.shell->getIsCurGameStarted());
    EXPECT_EQ(w.hits("jeu6_aimants"), 1);
    EXPECT_EQ(soundManager::getInstance().musicId(), "Musique3.mp3");
    // The help gave its tutorial back; it stays allocated until the game is left.
    EXPECT_TRUE(isMalloc("tuto6"));
}

TEST(ShellGame, TheTileChosenNamesTheGameAndTheMenuLeavesMemoryForItsPlay)
{
    GameWorld w;
    w.makeGame("5");
    w.shell->getCurScreen()->destroy();
    w.shell->switchLock(true);
    w.shell->setCurrentScreen(std::make_shared<ScreenGameMenu>());
    const auto menu = w.current<ScreenGameMenu>();
    ASSERT_TRUE(w.tickUntil([&] { return w.settled() && menu->getIsItemClickFree(); }));
    EXPECT_TRUE(isMalloc("main_screen_GameMenu"));

    // The fifth tile: mission "5".
    const auto tile =
        screentest::childAt(std::dynamic_pointer_cast<pf::DisplayObjectContainer>(menu->getMenuAsset()->content()),
                            "mcScroll/mcContent/mcItem4");
    ASSERT_TRUE(tile);
    const pf::Rectangle box = tile->getBounds(&w.t.stage());
    const pf::Point centre{box.x + box.width / 2, box.y + box.height / 2};
    w.t.stage().pointer().press(centre);
    w.t.tick();
    w.t.stage().pointer().release(centre);
    ASSERT_TRUE(w.current<ScreenAidePreGame>());
    EXPECT_EQ(w.shell->gameId(), "5");
    EXPECT_EQ(w.count("init"), 0) << "the game waits for the menu to go";
    EXPECT_TRUE(isMalloc("main_screen_GameMenu"));

    // Once the menu has gone its group leaves memory, then the game is made.
    ASSERT_TRUE(w.tickUntil([&] { return menu->isDestroyed(); }));
    EXPECT_EQ(w.count("init"), 1);
    EXPECT_FALSE(isMalloc("main_screen_GameMenu"));
    EXPECT_FALSE(isFileLoaded("main_screen_GameMenu"));

    // Leaving the game loads the group again, and the menu shows the mission left.
    ASSERT_TRUE(w.tickUntil([&] { return w.current<ScreenAidePreGame>()->isTutoShown() && w.settled(); }));
    w.tapCentre();
    ASSERT_TRUE(w.tickUntil([&] { return !w.shell->getCurScreen() && w.settled(); }));
    EXPECT_FALSE(isMalloc("main_screen_GameMenu"));
    w.shell->onGameAborted();
    ASSERT_TRUE(w.tickUntil([&] { return w.current<ScreenGameMenu>() && w.settled(); }, 600));
    EXPECT_TRUE(isMalloc("main_screen_GameMenu"));
    EXPECT_TRUE(isFileLoaded("main_screen_GameMenu"));
    EXPECT_EQ(w.current<ScreenGameMenu>()->gameId(), "5");
}

TEST(ShellGame, AReadyReportOnlyStartsThePreGameHelpThatWaitsForIt)
{
    GameWorld w;
    const auto game = w.makeGame();
    const auto help = toHelp(w, "7");
    ASSERT_TRUE(help);
    const std::string warning = "warning shell: WARNING : MyShell::onGameReady";
    auto warnings = [&] {
        const auto& lines = w.t.logLines();
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.starts_with(warning); });
    };
    // The help already started: a second report changes nothing.
    w.shell->onGameReady();
    EXPECT_EQ(w.current<ScreenAidePreGame>(), help);
    EXPECT_EQ(warnings(), 1);

    w.tapCentre();
    ASSERT_TRUE(w.tickUntil([&] { return !w.shell->getCurScreen() && w.settled(); }));
    // During play no screen waits for the game.
    w.shell->onGameReady();
    EXPECT_FALSE(w.shell->getCurScreen());
    EXPECT_EQ(warnings(), 2);

    // The game-over screen counting up is not made ready by the report, nor is input unlocked.
    game->hud()->updateScoreCtr(3000);
    game->hud()->updateTimeCtr(0);
    const auto over = w.current<ScreenGameover>();
    ASSERT_TRUE(over);
    w.t.tick(3);
    ASSERT_FALSE(over->isReady());
    w.shell->onGameReady();
    EXPECT_FALSE(w.shell->getIsCurScreenReady());
    EXPECT_TRUE(w.device->isLocked());
    EXPECT_EQ(warnings(), 3);
    ASSERT_TRUE(w.tickUntil([&] { return over->isReady() && w.settled(); }, 900));
    EXPECT_EQ(w.count("start"), 1);
}

TEST(ShellGame, TheInGameHelpPausesAndResumesAndTheBackgroundOpensItAtOnce)
{
    GameWorld w;
    w.makeGame();
    toPlay(w, "7");
    w.log.clear();

    // The back key during play: the help with its fade over the paused game; its back key resumes.
    w.key(pf::Keys::Back);
    auto help = w.current<ScreenAideInGame>();
    ASSERT_TRUE(help);
    EXPECT_FALSE(help->ignoresFadeOpen());
    EXPECT_EQ(w.log, Log{"pause"});
    EXPECT_TRUE(w.device->isLocked());
    ASSERT_TRUE(w.tickUntil([&] { return w.settled(); }));
    w.key(pf::Keys::Back);
    ASSERT_TRUE(w.tickUntil([&] { return !w.shell->getCurScreen() && w.settled(); }));
    EXPECT_EQ(w.log, (Log{"pause", "resume"}));

    // Going to the background during play: the help at once; not again while it is shown.
    w.background(true);
    help = w.current<ScreenAideInGame>();
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->ignoresFadeOpen());
    w.background(false);
    w.background(true);
    EXPECT_EQ(w.shell->getCurScreen(), help);
    // Coming back changes nothing: the help stays until the player closes it.
    w.background(false);
    ASSERT_TRUE(w.tickUntil([&] { return w.settled(); }));
    EXPECT_EQ(w.shell->getCurScreen(), help);
    w.key(pf::Keys::Back);
    ASSERT_TRUE(w.tickUntil([&] { return !w.shell->getCurScreen() && w.settled(); }));
    EXPECT_EQ(w.log, (Log{"pause", "resume", "pause", "resume"}));
    EXPECT_EQ(w.count("start"), 0);
    EXPECT_EQ(w.hits("jeu7_tri"), 1);
}

TEST(ShellGame, AStartInTheBackgroundWaitsForTheInGameHelp)
{
    GameWorld w;
    w.makeGame();
    toHelp(w, "7");
    w.tapCentre();
    // The help fades out; the app goes to the background meanwhile (no play runs: nothing opens yet).
    w.background(true);
    EXPECT_FALSE(w.current<ScreenAideInGame>());
    ASSERT_TRUE(w.tickUntil([&] { return w.current<ScreenAideInGame>() && w.settled(); }));
    auto help = w.current<ScreenAideInGame>();
    EXPECT_TRUE(help->ignoresFadeOpen());
    EXPECT_TRUE(w.shell->getIsCurGameWaitReactivateToStart());
    EXPECT_FALSE(w.shell->getIsCurGameStarted());
    EXPECT_EQ(w.count("start"), 0);
    EXPECT_EQ(w.hits("jeu7_tri"), 0);

    // Closed while still in the background: it opens again at once.
    w.key(pf::Keys::Back);
    ASSERT_TRUE(w.tickUntil([&] { return w.current<ScreenAideInGame>() != help && w.settled(); }));
    ASSERT_TRUE(w.current<ScreenAideInGame>());
    EXPECT_TRUE(w.current<ScreenAideInGame>()->ignoresFadeOpen());
    EXPECT_EQ(w.count("start"), 0);

    w.background(false);
    w.key(pf::Keys::Back);
    ASSERT_TRUE(w.tickUntil([&] { return !w.shell->getCurScreen() && w.settled(); }));
    EXPECT_EQ(w.count("start"), 1);
    EXPECT_EQ(w.hits("jeu7_tri"), 1);
    EXPECT_EQ(soundManager::getInstance().musicId(), "Musique4.mp3");
    EXPECT_TRUE(w.shell->getIsCurGameStarted());
    EXPECT_FALSE(w.shell->getIsCurGameWaitReactivateToStart());
}

TEST(ShellGame, AbortLeadsBackToTheMenuAndLeavesNothingBehind)
{
    GameWorld w;
    const auto game = w.makeGame();
    toPlay(w, "7");
    EXPECT_TRUE(isMalloc("game7_bg"));
    game->leaveScene = true;
    game->getDatas()->setKeyValue("lastLvl", "3");
    w.log.clear();

    w.shell->onGameAborted();
    EXPECT_EQ(w.log, Log{"pause"});
    EXPECT_TRUE(w.current<ScreenBlackToGUI>());
    EXPECT_TRUE(w.device->isLocked());
    EXPECT_FALSE(w.shell->getIsCurGameStarted());
    // A second report while the black screen shows changes nothing.
    w.shell->onGameAborted();
    EXPECT_EQ(w.log, Log{"pause"});

    ASSERT_TRUE(w.tickUntil([&] { return w.current<ScreenGameMenu>() && w.settled(); }, 600));
    EXPECT_EQ(w.current<ScreenGameMenu>()->gameId(), "7");
    EXPECT_EQ(w.log, (Log{"pause", "destroy"}));
    EXPECT_FALSE(w.shell->getCurGame());
    EXPECT_FALSE(w.shell->getCurGameHUD());
    EXPECT_EQ(w.shell->getGameContainer()->numChildren(), 0);
    EXPECT_EQ(w.shell->getHUDContainer()->numChildren(), 0);
    EXPECT_EQ(w.traces.count("WARNING : GameShell::killGame : game=7 résidus après destruction : 1 ; on essaye de "
                             "cleaner ..."),
              1);
    EXPECT_EQ(w.traces.count("INFO : GameShell::killGame : game=7 ; ok"), 1);
    // The game stored its record, own keys included; its assets and its tutorial left memory.
    EXPECT_EQ(w.shell->getGameSavedDatas("7").getKeyValue("lastLvl"), "3");
    EXPECT_FALSE(isMalloc("game7_bg"));
    EXPECT_FALSE(isFileLoaded("game7_bg"));
    EXPECT_FALSE(isMalloc("tuto7"));
    EXPECT_FALSE(isFileLoaded("tuto7"));

    // The next game's HUD can be enabled; a second one while it is active cannot.
    EXPECT_TRUE(w.shell->enableGameHUD(MyPelmoHUD::TYPE_SCORE_TIME));
    try {
        w.shell->enableGameHUD(MyPelmoHUD::TYPE_SCORE_TIME);
        ADD_FAILURE() << "a second HUD was made";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "ERROR : GameShellPelmo::enableGameHUD : un HUD est déjà actif");
    }
    w.shell->killGame();
    EXPECT_FALSE(w.shell->getCurGameHUD());
}

TEST(ShellGame, GameoverSavesTheRecordAndPlayAgainResetsAndStartsOnce)
{
    GameWorld w;
    w.shell->setGameSavedDatas("7", SavedDatasPelmoGame("stars=3#bestScore=2700"));
    const auto game = w.makeGame();
    game->readyAgainOnReset = true;
    toPlay(w, "7");
    w.log.clear();

    // The HUD ends the play when its time runs out: 3000 points and 5 lives left.
    game->hud()->updateScoreCtr(3000);
    game->hud()->updateTimeCtr(0);
    const auto over = w.current<ScreenGameover>();
    ASSERT_TRUE(over);
    EXPECT_EQ(w.log, Log{"pause"});
    EXPECT_FALSE(w.shell->getIsCurGameStarted());
    EXPECT_EQ(over->getScore()->score(), 3500);
    EXPECT_EQ(over->getScore()->getScoreStars(), 3);
    EXPECT_TRUE(over->getIsBest());
    EXPECT_EQ(w.shell->getGameSavedDatas("7").getBestScore(), 3500);
    EXPECT_EQ(w.shell->getGameSavedDatas("7").getNbStars(), 3);
    EXPECT_EQ(game->getDatas()->getBestScore(), 3500);
    // A second report while the game-over screen is current is ignored.
    w.shell->onGameover(nullptr, game->getDatas());
    EXPECT_EQ(w.shell->getCurScreen(), over);
    EXPECT_EQ(w.traces.count("WARNING : MyShell::onGameover"), 1);

    ASSERT_TRUE(w.tickUntil([&] { return w.settled(); }, 900));
    // Play again: the game reports ready during its reset; it is reset once and started once.
    w.key(pf::Keys::Back);
    ASSERT_TRUE(w.tickUntil([&] { return w.current<ScreenBlackPlayAgain>() != nullptr; }));
    ASSERT_TRUE(w.tickUntil([&] { return !w.shell->getCurScreen() && w.settled(); }));
    EXPECT_EQ(w.log, (Log{"pause", "reset", "start"}));
    EXPECT_TRUE(over->isDestroyed());
    EXPECT_TRUE(w.shell->getIsCurGameStarted());
    EXPECT_EQ(w.hits("jeu7_tri"), 2);
    EXPECT_EQ(w.shell->getCurGameHUD(), game->hud());
}

TEST(ShellGame, TheGameoverMenuKillsTheGameOnlyOnceTheScreenIsGone)
{
    GameWorld w;
    const auto game = w.makeGame();
    toPlay(w, "7");
    w.log.clear();
    game->hud()->updateTimeCtr(0);
    const auto over = w.current<ScreenGameover>();
    ASSERT_TRUE(over);
    // A play that scored nothing: no star, nothing stored.
    EXPECT_EQ(over->getScore()->score(), 0);
    EXPECT_FALSE(over->getIsBest());
    EXPECT_FALSE(w.shell->getGameSavedDatas("7").getKeyValue("bestScore"));
    ASSERT_TRUE(w.tickUntil([&] { return w.settled(); }, 900));

    w.key(pf::Keys::Menu);
    ASSERT_TRUE(w.tickUntil([&] { return w.current<ScreenBlackToGUI>() && w.shell->getIsCurScreenReady(); }));
    // The black screen is up: the game-over screen is gone and the game with it, the game menu reloads behind.
    EXPECT_TRUE(over->isDestroyed());
    EXPECT_EQ(w.log, (Log{"pause", "destroy"}));
    EXPECT_FALSE(w.current<ScreenGameMenu>());
    ASSERT_TRUE(w.tickUntil([&] { return w.current<ScreenGameMenu>() && w.settled(); }, 600));
    EXPECT_EQ(w.current<ScreenGameMenu>()->gameId(), "7");
    EXPECT_FALSE(w.shell->getCurGame());
    EXPECT_EQ(w.shell->getGameContainer()->numChildren(), 0);
}

TEST(ShellGame, TheMenuOfEitherHelpLeavesTheGame)
{
    for (const bool inGame : {false, true}) {
        SCOPED_TRACE(inGame ? "in-game help" : "pre-game help");
        GameWorld w;
        const auto game = w.makeGame();
        if (inGame) {
            toPlay(w, "7");
            w.key(pf::Keys::Back);
            ASSERT_TRUE(w.tickUntil([&] { return w.current<ScreenAideInGame>() && w.settled(); }));
        } else {
            toHelp(w, "7");
        }
        w.key(pf::Keys::Menu);
        ASSERT_TRUE(w.tickUntil([&] { return w.current<ScreenGameMenu>() && w.settled(); }, 600));
        EXPECT_EQ(w.count("destroy"), 1);
        EXPECT_EQ(w.count("start"), inGame ? 1 : 0);
        EXPECT_FALSE(w.shell->getCurGame());
        EXPECT_FALSE(w.shell->getCurGameHUD());
        EXPECT_FALSE(w.shell->getIsCurGameStarted());
        EXPECT_EQ(w.shell->getGameContainer()->numChildren(), 0);
        EXPECT_FALSE(isMalloc("tuto7"));
        EXPECT_FALSE(isMalloc("game7_bg"));
    }
}

TEST(ShellGame, WithoutAGameTheHelpShowsAndPlayLeadsBackToTheMenu)
{
    GameWorld w;
    w.launch("4");
    const auto help = w.current<ScreenAidePreGame>();
    ASSERT_TRUE(help);
    EXPECT_EQ(w.traces.count("WARNING : GameShell::launchGame"), 1);
    // The ready report comes on a later turn, not inside the launch.
    EXPECT_FALSE(w.shell->getIsCurScreenReady());
    EXPECT_EQ(soundManager::getInstance().musicId(), "Musique1.mp3");
    ASSERT_TRUE(w.tickUntil([&] { return help->isTutoShown() && w.settled(); }));

    w.tapCentre();
    ASSERT_TRUE(w.tickUntil([&] { return w.current<ScreenGameMenu>() && w.settled(); }, 600));
    EXPECT_EQ(w.current<ScreenGameMenu>()->gameId(), "4");
    EXPECT_EQ(w.traces.count("WARNING : MyShell::startGame : aucun jeu pour la mission 4"), 1);
    EXPECT_FALSE(w.shell->getIsCurGameStarted());
    EXPECT_FALSE(w.shell->getCurGameHUD());
    EXPECT_FALSE(isMalloc("tuto4"));
    EXPECT_FALSE(w.device->isLocked());
}

} // namespace
