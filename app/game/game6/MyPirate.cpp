/*
 * Holds one pirate's display tree and its spin and pulse state. The container carries the
 * position; inside it, the pulse sprite scales the shade and the asset, while the hidden zone sits
 * beside that sprite and keeps its size. Torque gathers in fa until a spin step turns it into va,
 * rotates the parts and clears it.
 */
#include "app/game/game6/MyPirate.hpp"

#include "app/game/game6/MagnetRules.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "framework/utils/UtilsMovieClip.hpp"
#include "platform/display/Sprite.hpp"

#include <cmath>
#include <numbers>

namespace game6 {

MyPirate::MyPirate(std::string kindId, std::shared_ptr<AssetInstance> zoneInstance,
                   std::shared_ptr<AssetInstance> shadeInstance, std::shared_ptr<AssetInstance> assetInstance,
                   pf::Point position, bool mirrored, pf::Point shadeOffset)
    : kind(std::move(kindId))
    , container(std::make_shared<pf::Sprite>())
    , pulse(std::make_shared<pf::Sprite>())
    , zone(std::move(zoneInstance))
    , shade(std::move(shadeInstance))
    , asset(std::move(assetInstance))
    , m_mirrored(mirrored)
{
    container->addChild(pulse);
    if (zone) {
        container->addChild(zone);
        zone->setVisible(false);
    }
    if (shade) {
        pulse->addChild(shade);
        shade->setX(shadeOffset.x);
        shade->setY(shadeOffset.y);
    }
    if (asset) {
        pulse->addChild(asset);
    }
    // Mirroring is set on the parts, not the container, so the container's position and the
    // shade's offset stay unflipped.
    for (AssetInstance* part : {zone.get(), shade.get(), asset.get()}) {
        if (part && mirrored) {
            part->setScaleX(-1);
        }
    }
    setPosition(position);
}

MyPirate::~MyPirate() = default;

void MyPirate::release()
{
    // Rotation, scale and visibility are put back to neutral before each instance is given up,
    // undoing the spin, the mirroring and the hidden zone. Each pointer is then emptied, so a
    // second call skips the parts, and rotation() and zoneWidth() return 0 from then on.
    for (std::shared_ptr<AssetInstance>* part : {&asset, &shade, &zone}) {
        if (!*part) {
            continue;
        }
        (*part)->setRotation(0);
        (*part)->setScaleX(1);
        (*part)->setVisible(true);
        UtilsMovieClip::free(**part);
        (*part)->free();
        part->reset();
    }
    UtilsMovieClip::free(*pulse);
    UtilsMovieClip::free(*container);
}

pf::Point MyPirate::position() const
{
    return {container->x(), container->y()};
}

void MyPirate::setPosition(pf::Point p)
{
    container->setX(p.x);
    container->setY(p.y);
}

void MyPirate::moveBy(pf::Point delta)
{
    setPosition({container->x() + delta.x, container->y() + delta.y});
}

double MyPirate::rotation() const
{
    return asset ? asset->rotation() : 0;
}

void MyPirate::setRotation(double degrees)
{
    // The zone turns with the artwork, keeping its content aligned with what is seen.
    for (AssetInstance* part : {zone.get(), shade.get(), asset.get()}) {
        if (part) {
            part->setRotation(degrees);
        }
    }
}

pf::DisplayObjectContainerPtr MyPirate::zoneContent() const
{
    return zone ? std::dynamic_pointer_cast<pf::DisplayObjectContainer>(zone->content()) : nullptr;
}

double MyPirate::zoneWidth() const
{
    const pf::DisplayObjectContainerPtr content = zoneContent();
    const pf::DisplayObjectPtr hit = content ? content->getChildByName("mcZone") : nullptr;
    return hit ? hit->width() : 0;
}

void MyPirate::doPirateRot()
{
    // Friction grows with the current spin, so without torque va shrinks until limitSpin stops it.
    va += (fa - PIRATE_ROT_FROT * va) / PIRATE_MASSE;
    applySpin();
}

void MyPirate::doPirateRotToVA(double targetDegrees)
{
    // The target is a spin per frame, not an orientation. Only a fraction of the wrapped gap is
    // added, and any pending fa is dropped unused by applySpin.
    va += HOLE_VA_INERTIA * MagnetRules::wrapDegrees(targetDegrees - va);
    applySpin();
}

void MyPirate::applySpin()
{
    va = MagnetRules::limitSpin(va);
    setRotation(rotation() + va);
    // Torque counts for one step only; left in place, it would be applied again on the next frame.
    fa = 0;
}

void MyPirate::doPiratePulse()
{
    ++ctrPulse;
    setPulseScale();
}

void MyPirate::doPirateEndPulse()
{
    // Lets the current cycle run out instead of snapping to rest. Once the counter is a multiple
    // of the period it stays there, so further calls just hold scale 1.
    if (ctrPulse % PIRATE_PULSE_PERIOD != 0) {
        ++ctrPulse;
        setPulseScale();
    } else {
        pulse->setScaleX(1);
        pulse->setScaleY(1);
    }
}

void MyPirate::setPulseScale()
{
    // The cast avoids integer division, which would make the phase 0 throughout; a quarter of the
    // period gives the peak, 1 + PIRATE_PULSE_DSCALE.
    const double phase = static_cast<double>(ctrPulse % PIRATE_PULSE_PERIOD) / PIRATE_PULSE_PERIOD;
    const double scale = 1 + std::sin(2 * std::numbers::pi * phase) * PIRATE_PULSE_DSCALE;
    pulse->setScaleX(scale);
    pulse->setScaleY(scale);
}

} // namespace game6
