#pragma once

#include "platform/core/Fwd.hpp"

#include <memory>
#include <string>

class IGameShell;
class MyScore;
class SavedDatasPelmoGame;

// The contract of every game manager, in the order the shell drives it: init once, startGame at each start,
// switchPause around every screen shown over the game, reset before each play again, destroy once.
class IGameMgr {
public:
    virtual ~IGameMgr() = default;

    // The record may be null. The game keeps it and changes it in place; the shell raises its stars and best score
    // in place at a game over.
    virtual void init(IGameShell& shell, const pf::SpritePtr& gameContainer,
                      std::shared_ptr<SavedDatasPelmoGame> record) = 0;
    virtual void reset(std::shared_ptr<SavedDatasPelmoGame> record = nullptr) = 0;
    virtual void destroy() = 0;
    virtual void switchPause(bool flag) = 0;
    // The game's own id, "1" to "9".
    virtual std::string gameId() const = 0;
    // Null: the shell builds the score from the HUD.
    virtual std::shared_ptr<MyScore> getScore() = 0;
    // The kept record, or null.
    virtual std::shared_ptr<SavedDatasPelmoGame> getDatas() = 0;
    virtual void startGame() = 0;
};
