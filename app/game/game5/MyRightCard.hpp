#pragma once

#include "app/game/game5/MyCard.hpp"

#include <vector>

namespace game5 {

// The right card: picture B inside the active difference areas, picture A elsewhere.
class MyRightCard : public MyCard {
public:
    // Keeps the list; the areas not in it leave "mcMasks", which then masks picture B.
    void setDiffs(std::vector<int> list) override;
    // The areas taken out go back, the mask comes off, then the base destroy.
    void destroy() override;

    // The areas taken out of the mask, in the order taken.
    const std::vector<pf::DisplayObjectPtr>& getDisabledMasks() const { return disabledMasks; }

protected:
    std::string_view circlesName() const override { return "mcCirclesB"; }

private:
    std::vector<pf::DisplayObjectPtr> disabledMasks;
};

} // namespace game5
