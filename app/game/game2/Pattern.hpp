#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace game2 {

class Item;

// One group of items read from a frame of the pattern clip: positions from the pattern's start, and its width.
class Pattern {
public:
    // The right bound of an item's picture, in its own coordinates, by item id.
    using RightBound = std::function<double(std::int32_t id)>;

    Pattern() = default;

    // Adds an item and widens the pattern to x + the right bound of its picture.
    void addItem(std::int32_t id, std::int32_t x, std::int32_t y, const RightBound& rightBound);

    std::vector<std::shared_ptr<Item>> vItems;
    // The largest x + right bound of the items' pictures; 0 without items.
    std::int32_t vAddX = 0;
};

} // namespace game2
