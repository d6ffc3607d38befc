#pragma once

#include "platform/core/Fwd.hpp"

#include <string_view>

class IGameShell;

// What the shell uses of the in-game HUD.
class IMyHUD {
public:
    virtual ~IMyHUD() = default;

    // Builds the HUD of the type in the container; it starts paused.
    virtual void init(IGameShell& shell, const pf::DisplayObjectContainerPtr& container, std::string_view type) = 0;
    virtual void switchPause(bool flag) = 0;
    virtual void destroy() = 0;
};
