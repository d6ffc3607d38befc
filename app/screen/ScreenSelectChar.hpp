#pragma once

#include "app/screen/ScreenProfileOverlay.hpp"
#include "platform/display/ColorTransform.hpp"

#include <map>
#include <string_view>
#include <vector>

// The picture chooser of the player choice: pictures "mcPicto0", "mcPicto1", ... of its clip; those in use by a
// profile (the one being changed included) are greyed and take no click.
class ScreenSelectChar : public ScreenProfileOverlay {
public:
    static constexpr std::string_view PICTO_RADIX = "mcPicto";
    static constexpr std::string_view BT_CLOSE_NAME = "btClose";

    explicit ScreenSelectChar(int nbProfiles);

    int selectedChar() const { return _selectedChar; }

protected:
    void buildOverlay() override;
    void releaseOverlay() override;

private:
    std::map<int, bool> getSelectedCharMap();

    int nbProfiles = -1;
    int _selectedChar = -1;
    std::vector<pf::DisplayObjectPtr> greys;
};
