#pragma once

#include "platform/core/Fwd.hpp"
#include "platform/display/Point.hpp"
#include "platform/display/Sprite.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class AssetInstance;

namespace game3 {

class PuzzleLevel;

// One part of the saucer: it lies at its start place with a drop shadow, is picked up while the press is held on
// its hit shape, follows the pointer with some lag while it turns toward its rotation on the saucer, and on release
// drops into its place (within ROT_DRAG_MATCH_DIST of it) or glides back to its start place. While held it shows its
// highlighted picture, cross-faded over GLOW_FADE_DURATION ticks.
//
// The part is a container in the level's parts layer; rotation and alpha are set on its three pictures (shadow,
// picture, highlight), which always share one rotation. Distances are design units, rotations degrees, durations
// ticks of the level's frame. The level outlives its parts: it destroys them.
class PuzzleItem : public pf::Sprite {
public:
    static constexpr std::string_view SHADE_ASSET_SUFFIX = "_shade";
    static constexpr std::string_view GLOW_ASSET_SUFFIX = "_glow";
    static constexpr double SHADE_DX = 5.7;
    static constexpr double SHADE_DY = 5.7;
    static constexpr int GLOW_FADE_DURATION = 10;
    static constexpr double MOUSE_INERTIA = 0.25;
    static constexpr double ROT_DRAG_INERTIA = 0.33;
    static constexpr double ROT_DRAG_MATCH_DIST = 50;
    // ROT_DRAG_MIN_DIST, unless the markers lie closer together.
    static constexpr double ROT_DRAG_MIN_DIST_MAX = 70;
    static constexpr double ROT_DRAG_DEG = 3;
    static constexpr double RELEASE_OUT_DIST = 5;
    static constexpr double RELEASE_OUT_INERTIA = 0.33;

    // The part's id is the class name of the start marker; both markers are read for their x, y and rotation.
    PuzzleItem(PuzzleLevel& level, pf::DisplayObjectPtr model, pf::DisplayObjectPtr finalModel);
    ~PuzzleItem() override;

    // The puzzle starts: the part waits for the player unless it is in place already.
    void onPuzzleStarted();
    // One tick of the installed mode; the elapsed time is not used.
    void doFrame(std::int32_t dt);
    bool isOnFinal() const;
    // Puts the part in place at once: picture at the final rotation, shadow and highlight hidden, no hand cursor.
    void forceItemOnFinal();
    // Gives the pictures back with their pointer settings restored and detaches the part. A second call does nothing.
    void destroy();

    // The rotation the part aims at, at distance d from its final place.
    double targetRotation(double d) const;
    // An angle brought into -180 to 180.
    static double wrapAngle(double degrees);

    const std::string& itemId() const { return m_id; }
    std::string_view modeName() const { return m_modeName; }
    double distanceToFinal() const;
    double distanceToStart() const;
    double rotDragMinDist() const { return ROT_DRAG_MIN_DIST; }
    double rotDragMaxDist() const { return ROT_DRAG_MAX_DIST; }
    const std::shared_ptr<AssetInstance>& getShade() const { return shade; }
    const std::shared_ptr<AssetInstance>& getAsset() const { return asset; }
    const std::shared_ptr<AssetInstance>& getGlow() const { return glow; }
    const pf::DisplayObjectPtr& getModel() const { return model; }
    const pf::DisplayObjectPtr& getFinalModel() const { return finalModel; }

private:
    using Mode = void (PuzzleItem::*)();

    void setMode(std::string_view name, Mode mode);
    void setModeVoid();
    void setModeWait();
    void setModeStartDrag();
    void setModeFollow();
    void setModeReleaseOnFinal();
    void setModeReleaseOut();
    void doModeVoid() {}
    void doModeWait();
    void doModeStartDrag();
    void doModeFollow();
    void doModeReleaseOnFinal() {}
    void doModeReleaseOut();

    // Put in place when the part lies within ROT_DRAG_MATCH_DIST of its place, else glide back.
    void release();
    void followPointer();
    void easeRotation();
    void setPicturesRotation(double degrees);
    bool isPointerOnHitShape() const;
    // The pointer in the parts layer's coordinates.
    pf::Point pointerInLayer() const;
    std::shared_ptr<AssetInstance> addPicture(const std::string& id);

    PuzzleLevel* lvl;
    Mode doMode = &PuzzleItem::doModeVoid;
    std::string_view m_modeName = "Void";
    pf::DisplayObjectPtr model;
    pf::DisplayObjectPtr finalModel;
    std::string m_id;
    std::shared_ptr<AssetInstance> shade;
    std::shared_ptr<AssetInstance> asset;
    std::shared_ptr<AssetInstance> glow;
    double ROT_DRAG_MIN_DIST = ROT_DRAG_MIN_DIST_MAX;
    double ROT_DRAG_MAX_DIST = 0;
    std::int32_t ctrFade = 0;
    double dragDX = 0;
    double dragDY = 0;
    // Start and final places and rotations, read once from the markers.
    double m_startX = 0;
    double m_startY = 0;
    double m_startRotation = 0;
    double m_finalX = 0;
    double m_finalY = 0;
    double m_finalRotation = 0;
};

} // namespace game3
