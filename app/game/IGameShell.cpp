/*
 * Tests the record before the shell, so a missing record passes silently while a record with no
 * shell to keep it leaves a trace.
 */
#include "app/game/IGameShell.hpp"

#include "framework/shell/MySystem.hpp"

#include <string>

void IGameShell::saveGameRecord(IGameShell* shell, std::string_view gameId, const SavedDatasPelmoGame* record)
{
    if (!record) {
        return;
    }
    if (!shell) {
        MySystem::traceDebug("WARNING : IGameShell::saveGameRecord : game=" + std::string(gameId) +
                             " ; pas de shell pour ranger la sauvegarde");
        return;
    }
    shell->setGameSavedDatas(gameId, *record);
}
