/*
 * Decides whether a subtree paints so little that one alpha can be multiplied into its colours:
 * makesOnePaint starts a counter at zero, and countPaints carries it by reference through the
 * shown children until something rules folding out.
 */
#include "platform/render/FoldedAlpha.hpp"

#include "platform/display/ColorTransform.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/render/detail/ShownChildren.hpp"

namespace pf {
namespace {

// Adds the paints the subtree makes to `paints`; false once they pass one or the subtree holds what an alpha
// cannot be folded into.
bool countPaints(const DisplayObject& object, int& paints)
{
    if (drawsContent(object) || !object.filterList().empty() || object.mask() != nullptr ||
        !keepsAlphaInRange(object.colorTransform())) {
        return false;
    }
    if (const Graphics* graphics = object.vectorGraphics()) {
        for (const GraphicsPath& path : graphics->paths()) {
            if (!path.commands.empty()) {
                // A path with both a gradient fill and a stroke adds 2, which by itself rules
                // folding out.
                paints += int(path.fill.kind != FillStyle::Kind::None) + int(path.line.hasStroke());
            }
        }
    }
    bool foldable = paints <= 1;
    detail::forEachShownChild(object, [&](const DisplayObject& child) {
        // Hidden, masking and fully transparent children are skipped, as the renderer skips them,
        // so what they hold cannot spoil the answer.
        if (foldable && child.visible() && !child.isMask() && child.alpha() > 0.0) {
            foldable = countPaints(child, paints);
        }
    });
    return foldable;
}

} // namespace

bool drawsContent(const DisplayObject& object)
{
    switch (object.kind()) {
    case DisplayKind::Shape:
    case DisplayKind::Sprite:
    case DisplayKind::MovieClip:
    case DisplayKind::Container:
    case DisplayKind::Stage:
        return false;
    case DisplayKind::Object:
    case DisplayKind::Bitmap:
    case DisplayKind::TextField:
        break;
    }
    return true;
}

bool keepsAlphaInRange(const ColorTransform& ct)
{
    // With an offset, a transparent colour could gain alpha; with a multiplier of 2, alpha 0.8
    // would pass 1 and be clamped.
    return ct.alphaOffset == 0.0 && ct.alphaMultiplier >= 0.0 && ct.alphaMultiplier <= 1.0;
}

bool makesOnePaint(const DisplayObject& object)
{
    int paints = 0;
    return countPaints(object, paints);
}

} // namespace pf
