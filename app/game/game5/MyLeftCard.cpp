/*
 * Hides picture B when the card is set up and shows it again before the base class gives the
 * pooled picture back.
 */
#include "app/game/game5/MyLeftCard.hpp"

#include "platform/display/DisplayObjectContainer.hpp"

namespace game5 {

void MyLeftCard::init(GameMgrDifference& manager, int cardId, bool slideIn)
{
    MyCard::init(manager, cardId, slideIn);
    if (const auto imageB = part("mcImageB")) {
        imageB->setVisible(false);
    }
}

void MyLeftCard::destroy()
{
    if (const auto imageB = part("mcImageB")) {
        imageB->setVisible(true);
    }
    MyCard::destroy();
}

} // namespace game5
