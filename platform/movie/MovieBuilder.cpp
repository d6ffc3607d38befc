/*
 * Builds display objects from class definitions and from the tracks that place them. instantiate()
 * makes the object by factory or as a plain clip or sprite, then has a clip construct its own
 * timeline or fills a sprite through buildPlacement(), which returns to instantiate() for nested
 * symbols. A Lineage chain goes down with this recursion and stops endless nesting. instantiate()
 * leaves the first script of the clip it returns to its caller: create() runs it for the outermost
 * object, populateSprite() for the clips it placed.
 */
#include "platform/movie/MovieBuilder.hpp"

#include "platform/core/Log.hpp"
#include "platform/display/Shape.hpp"
#include "platform/graphics/Bitmap.hpp"
#include "platform/movie/MovieClip.hpp"
#include "platform/movie/MovieLibrary.hpp"
#include "platform/text/TextField.hpp"

namespace pf {

bool detail::Lineage::contains(const SymbolData* s) const
{
    // Goes from the innermost symbol outwards and compares addresses, so same-named symbols of two
    // movies are not mistaken for one.
    for (const Lineage* l = this; l != nullptr; l = l->parent.get()) {
        if (l->symbol == s) {
            return true;
        }
    }
    return false;
}

namespace {

DisplayObjectPtr buildText(const TextData& data)
{
    auto field = std::make_shared<TextField>();
    TextFormat format;
    format.font = data.font;
    format.size = data.size;
    format.color = data.color;
    format.bold = data.bold;
    format.italic = data.italic;
    format.leading = data.leading;
    // Any other word, an empty one included, gives left alignment.
    format.align = data.align == "center"    ? TextAlign::Center
                   : data.align == "right"   ? TextAlign::Right
                   : data.align == "justify" ? TextAlign::Justify
                                             : TextAlign::Left;
    field->setDefaultTextFormat(format);
    field->setMultiline(data.multiline);
    field->setWordWrap(data.wordWrap);
    field->setBoxWidth(data.width);
    field->setBoxHeight(data.height);
    field->setSelectable(false);
    field->setMouseEnabled(data.mouseEnabled);
    if (data.html) {
        field->setHtmlText(data.text);
    } else {
        field->setText(data.text);
    }
    return field;
}

DisplayObjectPtr buildBitmap(const BitmapRef& ref, const MovieLibrary& library)
{
    // A snapping word that does not parse counts as Auto.
    PixelSnapping snapping = parsePixelSnapping(ref.pixelSnapping).value_or(PixelSnapping::Auto);
    // A missing image shows nothing: the load reported it.
    return std::make_shared<Bitmap>(library.image(ref.source), snapping, ref.smoothing);
}

} // namespace

DisplayObjectPtr MovieBuilder::create(const ClassDefPtr& def)
{
    DisplayObjectPtr object = instantiate(def, nullptr, {});
    if (auto clip = std::dynamic_pointer_cast<MovieClip>(object)) {
        clip->runFrameScript();
    }
    return object;
}

DisplayObjectPtr MovieBuilder::instantiate(const ClassDefPtr& def,
                                           const std::shared_ptr<const detail::Lineage>& lineage,
                                           const std::string& instanceName)
{
    DisplayObjectPtr object;
    // A factory that returns null is logged and the plain object below takes its place, so the
    // result is never null.
    if (def->factory) {
        object = def->factory();
        if (!object) {
            log(Level::Warning, "movie", "the factory of class '" + def->name + "' made nothing");
        }
    }
    const SymbolData* symbol = def->symbol;
    // Only a sprite symbol gives a Sprite; a class without a symbol becomes a MovieClip.
    if (!object) {
        if (symbol != nullptr && symbol->kind == SymbolData::Kind::Sprite) {
            object = std::make_shared<Sprite>();
        } else {
            object = std::make_shared<MovieClip>();
        }
    }
    object->setClassName(def->name);
    // The factory has already run, so a C++ constructor cannot see this name, but attachClass()
    // and constructTimeline() can.
    object->setName(instanceName);
    std::shared_ptr<const detail::Lineage> inner = lineage;
    if (symbol != nullptr) {
        // The outermost symbol has depth 1, a symbol placed in it depth 2. A class without a
        // symbol adds no link and passes the chain on unchanged.
        inner = std::make_shared<detail::Lineage>(detail::Lineage{symbol, lineage, lineage ? lineage->depth + 1 : 1});
    }
    // The clip test comes first: a sprite symbol whose factory makes a MovieClip gets a timeline
    // and skips populateSprite().
    if (auto clip = std::dynamic_pointer_cast<MovieClip>(object)) {
        clip->attachClass(def, inner);
        clip->constructTimeline();
    } else if (auto sprite = std::dynamic_pointer_cast<Sprite>(object); sprite && symbol != nullptr) {
        populateSprite(*sprite, *def, inner);
    }
    return object;
}

DisplayObjectPtr MovieBuilder::buildPlacement(const TrackData& track, const MovieLibrary& library,
                                              const std::shared_ptr<const detail::Lineage>& lineage)
{
    DisplayObjectPtr object;
    if (const auto* ref = std::get_if<SymbolRef>(&track.content)) {
        if (ref->name.empty()) {
            return nullptr;
        }
        ClassDefPtr def = library.resolve(ref->name);
        if (!def) {
            log(Level::Debug, "movie", track.where + ": missing symbol '" + ref->name + "'");
            return nullptr;
        }
        // If A places B and B places A, the chain at that point is B, A, so the second A is
        // refused. At depth 63 one more symbol may still be built, at 64 none.
        if (def->symbol != nullptr && lineage && (lineage->contains(def->symbol) || lineage->depth >= MaxNesting)) {
            log(Level::Warning, "movie", track.where + ": symbol '" + ref->name + "' would contain itself");
            return nullptr;
        }
        object = instantiate(def, lineage, track.instanceName);
    } else if (const auto* graphics = std::get_if<Graphics>(&track.content)) {
        auto shape = std::make_shared<Shape>();
        shape->graphics() = *graphics;
        object = shape;
    } else if (const auto* text = std::get_if<TextData>(&track.content)) {
        object = buildText(*text);
    } else if (const auto* bitmap = std::get_if<BitmapRef>(&track.content)) {
        object = buildBitmap(*bitmap, library);
    }
    if (object) {
        // The first naming for shapes, texts and bitmaps; a symbol got the same name in
        // instantiate().
        object->setName(track.instanceName);
        if (!track.filters.empty()) {
            object->setFilters(track.filters);
        }
    }
    return object;
}

void MovieBuilder::populateSprite(Sprite& sprite, const ClassDef& def,
                                  const std::shared_ptr<const detail::Lineage>& lineage)
{
    const SymbolData& symbol = *def.symbol;
    std::vector<std::pair<int, DisplayObjectPtr>> placed;
    std::vector<std::pair<std::shared_ptr<MovieClip>, const TrackData*>> clips;
    // A sprite shows its first frame only, so the symbol must have at least one. Children are
    // added in the order of this list.
    for (int index : symbol.frames.front()) {
        const TrackData& track = symbol.tracks[static_cast<std::size_t>(index)];
        DisplayObjectPtr child = buildPlacement(track, *def.library, lineage);
        if (!child) {
            continue;
        }
        // Frames count from 1 here, so this is the state belonging to frames.front().
        const PlacementState& state = track.stateAt(1);
        child->setMatrix(state.matrix);
        child->setColorTransform(state.color);
        child->setAlpha(state.alpha);
        child->setVisible(state.visible);
        sprite.addChild(child);
        // The track index is kept because skipped children shift positions: if track 1 of 0, 1, 2
        // fails, track 2 is second in the list but is still found as 2.
        placed.emplace_back(index, child);
        if (auto clip = std::dynamic_pointer_cast<MovieClip>(child)) {
            clips.emplace_back(clip, &track);
        }
    }
    // Needs a pass of its own, since a mask may be placed after the child it masks. A mask track
    // that was not placed leaves the child unmasked.
    for (auto& [index, child] : placed) {
        int mask = symbol.tracks[static_cast<std::size_t>(index)].maskTrack;
        for (auto& [other, object] : placed) {
            if (other == mask) {
                child->setMask(object);
            }
        }
    }
    for (auto& [clip, track] : clips) {
        clip->applyComponentParameters(track->params);
    }
    // Scripts run last, when all siblings, masks and component parameters are in place, so a
    // script may reach a sibling later in the list.
    for (auto& [clip, track] : clips) {
        clip->runFrameScript();
    }
}

} // namespace pf
