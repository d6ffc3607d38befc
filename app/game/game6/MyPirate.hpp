#pragma once

#include "platform/core/Fwd.hpp"
#include "platform/display/Point.hpp"

#include <memory>
#include <string>
#include <string_view>

class AssetInstance;

namespace game6 {

// One pirate of a level: its display parts and its motion state, and the steps that touch nothing but itself
// (spin, pulse). Its position is that of `container` in the pirates' layer, which lies at the game container's
// origin (design units); velocities are design units per frame, angles degrees and spins degrees per frame.
class MyPirate {
public:
    enum class Mode { Run, BlackHole, Disappear, Void };

    static constexpr double PIRATE_ROT_FROT = 0.1;
    static constexpr double PIRATE_MASSE = 1;
    static constexpr int PIRATE_PULSE_PERIOD = 25;
    static constexpr double PIRATE_PULSE_DSCALE = 0.03;
    static constexpr double HOLE_VA_INERTIA = 0.3;

    // Builds the container with the pulse inside it, then the hit template above the pulse and the shadow and the
    // picture in the pulse; mirrored parts get horizontal scale -1. The template is hidden, the shadow offset.
    MyPirate(std::string kind, std::shared_ptr<AssetInstance> zone, std::shared_ptr<AssetInstance> shade,
             std::shared_ptr<AssetInstance> asset, pf::Point position, bool mirrored, pf::Point shadeOffset);
    ~MyPirate();
    MyPirate(const MyPirate&) = delete;
    MyPirate& operator=(const MyPirate&) = delete;

    // Gives the three instances back to their pools, rotation 0 and horizontal scale 1, rewound and detached; the
    // pulse and the container are rewound and detached.
    void release();

    pf::Point position() const;
    void setPosition(pf::Point p);
    void moveBy(pf::Point delta);
    pf::Point velocity() const { return {vx, vy}; }
    // The rotation shared by the template, the shadow and the picture.
    double rotation() const;
    void setRotation(double degrees);
    bool isMirrored() const { return m_mirrored; }

    // The hit template's content, where the hit points and the hit zone are.
    pf::DisplayObjectContainerPtr zoneContent() const;
    // The width of the hit zone "mcZone" in the template content's frame; 0 without one.
    double zoneWidth() const;

    bool isPirateInteractive() const { return mode == Mode::Run; }
    bool isPirateIdle() const { return mode == Mode::Void; }

    // doPirateRot: the torque gathered and the spin's friction, the limits, the rotation, then fa = 0.
    void doPirateRot();
    // doPirateRotToVA: the spin closes 0.3 of its gap to the given one (degrees per frame), then the limits and
    // the rotation; fa = 0.
    void doPirateRotToVA(double targetDegrees);
    // The pulse of a running pirate, and its end in the hole: the phase runs on to the end of its period, then
    // the scale is 1.
    void doPiratePulse();
    void doPirateEndPulse();

    const std::string kind;
    pf::SpritePtr container;
    pf::SpritePtr pulse;
    std::shared_ptr<AssetInstance> zone;
    std::shared_ptr<AssetInstance> shade;
    std::shared_ptr<AssetInstance> asset;
    Mode mode = Mode::Run;
    double vx = 0;
    double vy = 0;
    double fa = 0;
    double va = 0;
    int ctrPulse = 0;
    int ctrFall = 0;
    int ctrFade = 0;
    int ctrRun = 0;

private:
    void applySpin();
    void setPulseScale();

    bool m_mirrored;
};

} // namespace game6
