#pragma once

#include "app/screen/ScreenBlack.hpp"

#include <optional>
#include <string>

// Leads back to the game menu, handing it the id of the game just left. With ignoreOpenTrans it is opaque and
// reports ready inside initScreen.
class ScreenBlackToGUI : public ScreenBlack {
public:
    explicit ScreenBlackToGUI(bool ignoreOpenTrans = false, std::optional<std::string> gameId = std::nullopt);

    // Reports the close naming a new game menu with the game id, then fades out.
    void close() override;
    bool ignoreOpenTrans() const { return _ignoreOpenTrans; }
    const std::optional<std::string>& gameId() const { return _gameId; }

protected:
    void onInitScreen() override;

private:
    bool _ignoreOpenTrans;
    std::optional<std::string> _gameId;
};
