/*
 * Wires the buttons of the confirmation and shows the picture of the profile at stake. The content
 * itself, the close button and the no button merely close it, while yes sets the flag read by
 * isConfirmed before closing, so the answer is in place when the closing is handled. The picture
 * is added while the overlay is built and freed when it is released, both through
 * ScreenChoixJoueur's helpers and on the same container.
 */
#include "app/screen/ScreenConfirmDelChar.hpp"

#include "app/screen/ScreenChoixJoueur.hpp"
#include "platform/display/DisplayObjectContainer.hpp"

#include <string>

ScreenConfirmDelChar::ScreenConfirmDelChar()
{
    ASSET_ID = "main_screen_ConfirmDelChar";
}

void ScreenConfirmDelChar::buildOverlay()
{
    auto box = content();
    if (!box) {
        return;
    }
    auto closeIt = [](ScreenProfileOverlay& self) { static_cast<ScreenConfirmDelChar&>(self).close(); };
    addButton(box, closeIt);
    for (std::string_view name : {BT_CLOSE_NAME, BT_NO_NAME}) {
        if (auto clip = box->findChild<pf::DisplayObjectContainer>(name)) {
            addButton(clip, closeIt);
        }
    }
    if (auto clip = box->findChild<pf::DisplayObjectContainer>(BT_YES_NAME)) {
        addButton(clip, [](ScreenProfileOverlay& self) {
            auto& confirm = static_cast<ScreenConfirmDelChar&>(self);
            confirm._isConfirmed = true;
            confirm.close();
        });
    }
    initPicto();
}

void ScreenConfirmDelChar::initPicto()
{
    auto* host = dynamic_cast<ScreenChoixJoueur*>(shell);
    auto box = content();
    auto vignette = box ? box->findChild<pf::DisplayObjectContainer>(PICTO_CONTAINER) : nullptr;
    // Without a player choice as host there is no slot to look up, so the container just stays
    // without a picture.
    if (!host || !vignette) {
        return;
    }
    auto record = shell->getSavedDatas(std::to_string(host->curModProfile()));
    if (record) {
        ScreenChoixJoueur::addPicto(*vignette, record->getCharIndex());
    }
}

void ScreenConfirmDelChar::releaseOverlay()
{
    auto box = content();
    if (auto vignette = box ? box->findChild<pf::DisplayObjectContainer>(PICTO_CONTAINER) : nullptr) {
        ScreenChoixJoueur::freePictos(*vignette);
    }
}
