/*
 * Cuts picture B down to the active differences by removing the other areas from its mask, and
 * undoes this before the pooled picture is released.
 */
#include "app/game/game5/MyRightCard.hpp"

#include "platform/display/DisplayObjectContainer.hpp"

#include <algorithm>

namespace game5 {

void MyRightCard::setDiffs(std::vector<int> list)
{
    const auto masks = part("mcMasks");
    // Counted before any removal, because countParts stops at the first missing number.
    const int m = countParts("mcMasks");
    for (int i = 0; masks && i < m; ++i) {
        if (std::find(list.begin(), list.end(), i) == list.end()) {
            if (auto area = masks->getChildByName(std::string(CONTENT_RADIX) + std::to_string(i))) {
                masks->removeChild(area);
                disabledMasks.push_back(std::move(area));
            }
        }
    }
    if (const auto imageB = part("mcImageB")) {
        imageB->setMask(masks);
    }
    MyCard::setDiffs(std::move(list));
}

void MyRightCard::destroy()
{
    // This must precede the base destroy, after which part() finds no picture.
    if (const auto masks = part("mcMasks")) {
        for (const auto& area : disabledMasks) {
            masks->addChild(area);
        }
    }
    disabledMasks.clear();
    if (const auto imageB = part("mcImageB")) {
        imageB->setMask(nullptr);
    }
    MyCard::destroy();
}

} // namespace game5
