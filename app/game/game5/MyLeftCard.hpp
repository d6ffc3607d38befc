#pragma once

#include "app/game/game5/MyCard.hpp"

namespace game5 {

// The left card: picture A alone.
class MyLeftCard : public MyCard {
public:
    // The base init, then picture B hidden.
    void init(GameMgrDifference& manager, int cardId, bool slideIn) override;
    // Picture B shown again, then the base destroy.
    void destroy() override;

protected:
    std::string_view circlesName() const override { return "mcCirclesA"; }
};

} // namespace game5
