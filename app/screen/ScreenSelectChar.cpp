/*
 * Builds the chooser from the numbered pictures of the clip, after reading from the stored
 * profiles which ones are taken. A click on a free picture notes its number before closing; the
 * other ways out leave _selectedChar at -1, which tells a cancel from a choice.
 */
#include "app/screen/ScreenSelectChar.hpp"

#include "app/shell/datas/SavedDatas.hpp"
#include "platform/display/DisplayObjectContainer.hpp"

#include <string>

namespace {

const pf::ColorTransform GREY_TRANS{0.26, 0.26, 0.26, 1.0, 113, 113, 113, 0};

} // namespace

ScreenSelectChar::ScreenSelectChar(int profiles)
    : nbProfiles(profiles)
{
    ASSET_ID = "main_screen_SelectChar";
}

std::map<int, bool> ScreenSelectChar::getSelectedCharMap()
{
    std::map<int, bool> used;
    for (int slot = 0; slot < nbProfiles; ++slot) {
        auto record = shell->getSavedDatas(std::to_string(slot));
        if (!record) {
            continue;
        }
        // A record whose index leadingInt cannot read marks no picture as used.
        if (auto index = SavedDatas::leadingInt(record->getCharIndex().value_or(""))) {
            used[*index] = true;
        }
    }
    return used;
}

void ScreenSelectChar::buildOverlay()
{
    auto box = content();
    if (!box) {
        return;
    }
    const std::map<int, bool> used = getSelectedCharMap();
    // The numbering must have no gap: with pictures 0, 1 and 3, the loop stops at 2 and picture 3
    // gets neither tint nor button.
    for (int n = 0;; ++n) {
        auto picto = box->findChild<pf::DisplayObjectContainer>(std::string(PICTO_RADIX) + std::to_string(n));
        if (!picto) {
            break;
        }
        if (used.contains(n)) {
            picto->setColorTransform(GREY_TRANS);
            greys.push_back(picto);
        } else {
            addButton(picto, [n](ScreenProfileOverlay& self) {
                auto& chooser = static_cast<ScreenSelectChar&>(self);
                chooser._selectedChar = n;
                chooser.close();
            });
        }
    }
    addButton(box, [](ScreenProfileOverlay& self) { static_cast<ScreenSelectChar&>(self).close(); });
    if (auto clip = box->findChild<pf::DisplayObjectContainer>(BT_CLOSE_NAME)) {
        addButton(clip, [](ScreenProfileOverlay& self) { static_cast<ScreenSelectChar&>(self).close(); });
    }
}

void ScreenSelectChar::releaseOverlay()
{
    for (auto& picto : greys) {
        // Undoes the tint, so the art does not stay grey after this overlay.
        picto->setColorTransform(pf::ColorTransform{});
    }
    greys.clear();
}
