#pragma once

#include "platform/core/Fwd.hpp"

#include <memory>
#include <string_view>
#include <vector>

class AssetInstance;

// The life icons "mc0", "mc1", ... of a clip: a kept life on frame 1, a lost one on frame 2. Icons whose class
// names a catalogue asset are shown through a pooled instance of it; destroy() puts the editor icons back.
class MyLifePictoGauge {
public:
    static constexpr std::string_view PICTO_NAME = "mc";

    // Starts full: as many lives as icons.
    explicit MyLifePictoGauge(pf::DisplayObjectContainerPtr clip);
    MyLifePictoGauge(const MyLifePictoGauge&) = delete;
    MyLifePictoGauge& operator=(const MyLifePictoGauge&) = delete;

    // Icons below n show kept, the others lost; the gauge then counts n, also beyond the icons or below 0.
    void setValue(int n);
    int getMaxLife() const { return static_cast<int>(pictos.size()); }
    int getLife() const { return life; }
    // The icon shown for a life, or null outside the icons.
    pf::DisplayObjectPtr getPictoI(int index) const;
    void destroy();

private:
    pf::DisplayObjectContainerPtr container;
    // Per icon: the editor clip, and the pooled instance shown instead of it (or null).
    std::vector<pf::DisplayObjectPtr> editors;
    std::vector<std::shared_ptr<AssetInstance>> pooled;
    std::vector<pf::DisplayObjectPtr> pictos;
    int life = -1;
};
