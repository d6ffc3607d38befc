#pragma once

#include "platform/display/Matrix.hpp"
#include "platform/display/Rectangle.hpp"
#include "platform/display/RenderQuality.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace pf {

class DisplayObject;
class Stage;

// What changed in a frame: the stage rectangles that hold every changed pixel, and for each the band of whole
// stage rows it lies in, which is what is drawn. From top to bottom, disjoint; both empty when nothing changed.
struct Damage {
    std::vector<Rectangle> changed;
    std::vector<Rectangle> bands;
};

// Finds what changed on a stage since it last looked, in whole pixels of the stage, and keeps on each
// object the area it covers (content, descendants, filter reach, an antialiasing margin). A changed object
// damages the area it covered and the one it covers now; an unchanged object whose descendants changed is looked
// into; a removed child damages the area it left. A filtered object counts as changed when anything inside it
// changed, as its filter spreads the change. One tracker per stage.
class DamageTracker {
public:
    // What changed since the last call. The whole stage on the first call, after invalidate(), and when the stage
    // itself changed (size, quality). Bands span whole rows because cairo rasterises a row of a path alike only
    // when no clip cuts the row.
    Damage collect(Stage& stage);
    // The next collect() gives the whole stage.
    void invalidate() { m_full = true; }

private:
    void visit(DisplayObject& object, const Matrix& toDevice);
    // Records the area of the object and of every descendant; returns the object's.
    std::optional<Rectangle> measure(DisplayObject& object, const Matrix& toDevice);
    std::optional<Rectangle> contentArea(const DisplayObject& object, const Matrix& toDevice) const;
    std::optional<Rectangle> withFilters(const DisplayObject& object, std::optional<Rectangle> area) const;
    void damage(const std::optional<Rectangle>& area);
    Damage pixelDamage(const Stage& stage) const;

    std::uint64_t m_seen = 0;
    bool m_full = true;
    bool m_overflow = false;
    RenderQuality m_quality = RenderQuality::High;
    std::vector<Rectangle> m_damage;
};

} // namespace pf
