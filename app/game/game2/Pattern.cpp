/*
 * Collects the items of a pattern and widens it to their furthest right edge.
 */
#include "app/game/game2/Pattern.hpp"

#include "app/game/game2/Item.hpp"

#include <cmath>

namespace game2 {

void Pattern::addItem(std::int32_t id, std::int32_t x, std::int32_t y, const RightBound& rightBound)
{
    vItems.push_back(std::make_shared<Item>(id, x, y));
    const double right = rightBound ? rightBound(id) : 0.0;
    const double end = x + (std::isfinite(right) ? right : 0.0);
    // The cast drops fractions: 120.7 is kept as 120.
    if (end > vAddX) {
        vAddX = static_cast<std::int32_t>(end);
    }
}

} // namespace game2
