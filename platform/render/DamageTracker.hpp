#pragma once

#include "platform/display/Matrix.hpp"
#include "platform/display/Rectangle.hpp"
#include "platform/display/RenderQuality.hpp"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace pf {

class DisplayObject;
class Stage;

// Finds what changed on a stage since it last looked, in whole pixels of the stage, and keeps on each
// object the area it covers (content, descendants, filter reach, an antialiasing margin). A changed object
// damages the area it covered and the one it covers now; an unchanged object whose descendants changed is looked
// into; a removed child damages the area it left. A filtered object counts as changed when anything inside it
// changed, as its filter spreads the change. A translucent object whose subtree comes to make one paint or more
// than one (see makesOnePaint) damages its area. A shape that stays as it is long enough to be painted from a
// picture (see ShapeCache) damages its area then, once. One tracker per stage.
class DamageTracker {
public:
    // The stage rectangles that hold every pixel changed since the last call: whole pixels, near ones joined, a
    // few at most; empty when nothing changed. The whole stage on the first call, after invalidate(), when the
    // stage itself changed (size, quality), and when the rectangles and their margins would cover most of it.
    std::vector<Rectangle> collect(Stage& stage);
    // The next collect() gives the whole stage.
    void invalidate() { m_full = true; }

private:
    void visit(DisplayObject& object, const Matrix& toDevice);
    // Records the area of the object and of every descendant; returns the object's.
    std::optional<Rectangle> measure(DisplayObject& object, const Matrix& toDevice);
    void damage(const std::optional<Rectangle>& area);
    // Notes a shape measured anew whose picture, once it settles, is to be painted in its area.
    void awaitPicture(const DisplayObject& object, const std::optional<Rectangle>& content);
    // Damages the areas of the shapes that are painted from pictures from now on.
    void damageSettled();
    std::vector<Rectangle> pixelDamage(const Stage& stage) const;

    std::uint64_t m_seen = 0;
    bool m_full = true;
    bool m_overflow = false;
    RenderQuality m_quality = RenderQuality::High;
    std::vector<Rectangle> m_damage;
    struct Settling {
        Rectangle area;
        std::uint64_t settlesIn = 0;
    };
    // By the shape's serial: the area of its content when last measured, and when it settles.
    std::unordered_map<std::uint64_t, Settling> m_settling;
};

} // namespace pf
