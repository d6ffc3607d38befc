#include "app/shell/ScreenFactory.hpp"

#include "framework/shell/MySystem.hpp"

namespace {

MyScreenPtr none(const char* screen)
{
    MySystem::traceDebug(std::string("WARNING : ScreenFactory : écran pas encore disponible : ") + screen);
    return nullptr;
}

} // namespace

MyScreenPtr ScreenFactory::makeCredits()
{
    return none("ScreenCredits");
}

MyScreenPtr ScreenFactory::makeMoreApps()
{
    return none("ScreenMoreApps");
}

MyScreenPtr ScreenFactory::makeParentalGate(MyScreenPtr, std::optional<std::string>)
{
    return none("ScreenParentalGate");
}

MyScreenPtr ScreenFactory::makeAidePreGame()
{
    return none("ScreenAidePreGame");
}

MyScreenPtr ScreenFactory::makeAideInGame(bool)
{
    return none("ScreenAideInGame");
}

bool ScreenFactory::isCredits(const MyScreen*)
{
    return false;
}

bool ScreenFactory::isMoreApps(const MyScreen*)
{
    return false;
}

bool ScreenFactory::isAidePreGame(const MyScreen*)
{
    return false;
}

bool ScreenFactory::isAideInGame(const MyScreen*)
{
    return false;
}

bool ScreenFactory::isGameover(const MyScreen*)
{
    return false;
}
