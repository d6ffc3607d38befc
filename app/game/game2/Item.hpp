#pragma once

#include "platform/core/Fwd.hpp"
#include "platform/display/Point.hpp"
#include "platform/display/Rectangle.hpp"

#include <cstdint>
#include <memory>

class GameMgrPropulsion;

namespace game2 {

// One obstacle or gift of the flight world. Ids: 0 a gift, 1 to 8 meteorites, 9 to 18 hills; above 0 an
// obstacle. Its picture and its invisible hit shape stand at its world position in the manager's item layer,
// from initGraf to remove.
class Item {
public:
    static constexpr std::int32_t ID_GIFT = 0;
    static constexpr std::int32_t ID_LAST_METEORITE = 8;
    static constexpr std::int32_t ID_LAST = 18;

    Item(std::int32_t id, std::int32_t x, std::int32_t y);

    // The same id and position, hittable, without pictures.
    std::shared_ptr<Item> clone() const;
    void initGraf(GameMgrPropulsion& manager);
    // The picture and the hit shape leave the item layer.
    void remove();

    bool isGift() const { return vId == ID_GIFT; }
    bool isHill() const { return vId > ID_LAST_METEORITE; }

    std::int32_t vId = 0;
    // World position, design units.
    pf::Point vPos;
    pf::SpritePtr vGraf;
    pf::DisplayObjectPtr vGrafHit;
    bool canHit = true;
    // The picture's rectangle in the game container at the last collision test.
    pf::Rectangle vRect;
};

} // namespace game2
