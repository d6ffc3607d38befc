#pragma once

#include "app/screen/ScreenProfileOverlay.hpp"

#include <string_view>

// The delete confirmation of the player choice, showing the picture of the profile it asks about. Only the player
// choice opens it: the slot is its host's curModProfile.
class ScreenConfirmDelChar : public ScreenProfileOverlay {
public:
    static constexpr std::string_view BT_CLOSE_NAME = "btClose";
    static constexpr std::string_view BT_YES_NAME = "btYes";
    static constexpr std::string_view BT_NO_NAME = "btNo";
    static constexpr std::string_view PICTO_CONTAINER = "mcVignette";

    ScreenConfirmDelChar();

    bool isConfirmed() const { return _isConfirmed; }

protected:
    void buildOverlay() override;
    void releaseOverlay() override;

private:
    void initPicto();

    bool _isConfirmed = false;
};
