#pragma once

namespace pf {

struct ColorTransform;
class DisplayObject;

// Shapes, sprites, clips and containers draw only their vector shapes and children; pictures, text and other
// kinds of object draw content of their own.
bool drawsContent(const DisplayObject& object);

// A colour transform that keeps every alpha within 0..1 unclamped, so that an alpha applied after it is the same
// as one folded into it.
bool keepsAlphaInRange(const ColorTransform& ct);

// Whether the subtree makes one paint at most (a path's fill and its stroke count one each) and holds nothing an
// alpha cannot be folded into: pictures or text, filters, masks, colour transforms that push alphas out of range.
// The renderer then takes a translucent object's alpha into that paint's colours instead of drawing a group, which
// rounds antialiased edges otherwise: the damage tracker redraws a translucent subtree whose answer changes.
bool makesOnePaint(const DisplayObject& object);

} // namespace pf
