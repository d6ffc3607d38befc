/*
 * Builds the screens behind plain MyScreenPtr values and tells their types apart by dynamic cast,
 * so callers need none of the concrete headers. Each make call returns a new screen that is not
 * yet placed; the host does that in setCurrentScreen.
 */
#include "app/shell/ScreenFactory.hpp"

#include "app/screen/ScreenAideInGame.hpp"
#include "app/screen/ScreenAidePreGame.hpp"
#include "app/screen/ScreenCredits.hpp"
#include "app/screen/ScreenGameover.hpp"
#include "app/screen/ScreenMoreApps.hpp"
#include "app/screen/ScreenParentalGate.hpp"
#include "app/shell/score/MyScorePelmo.hpp"

namespace {

// Casting a null pointer gives null, so each of the tests below answers false for no screen.
template <typename T>
bool is(const MyScreen* screen)
{
    return dynamic_cast<const T*>(screen) != nullptr;
}

} // namespace

MyScreenPtr ScreenFactory::makeCredits()
{
    return std::make_shared<ScreenCredits>();
}

MyScreenPtr ScreenFactory::makeMoreApps()
{
    return std::make_shared<ScreenMoreApps>();
}

// Both arguments are moved into the gate, which becomes the holder of the next screen until it
// hands it on.
MyScreenPtr ScreenFactory::makeParentalGate(MyScreenPtr next, std::optional<std::string> url)
{
    return std::make_shared<ScreenParentalGate>(std::move(next), std::move(url));
}

MyScreenPtr ScreenFactory::makeAidePreGame()
{
    return std::make_shared<ScreenAidePreGame>();
}

MyScreenPtr ScreenFactory::makeAideInGame(bool fromBackground)
{
    return std::make_shared<ScreenAideInGame>(fromBackground);
}

// The score is shared, not copied, so the screen sees the same object as the caller.
MyScreenPtr ScreenFactory::makeGameover(std::shared_ptr<MyScorePelmo> score, bool isBest)
{
    return std::make_shared<ScreenGameover>(std::move(score), isBest);
}

bool ScreenFactory::isCredits(const MyScreen* screen)
{
    return is<ScreenCredits>(screen);
}

bool ScreenFactory::isMoreApps(const MyScreen* screen)
{
    return is<ScreenMoreApps>(screen);
}

bool ScreenFactory::isAidePreGame(const MyScreen* screen)
{
    return is<ScreenAidePreGame>(screen);
}

bool ScreenFactory::isAideInGame(const MyScreen* screen)
{
    return is<ScreenAideInGame>(screen);
}

bool ScreenFactory::isGameover(const MyScreen* screen)
{
    return is<ScreenGameover>(screen);
}
