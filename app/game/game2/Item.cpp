/*
 * Gives a pattern's item its own life on the field: clone makes the copy, initGraf hangs picture
 * and hit shape in the item layer, and remove takes them out.
 */
#include "app/game/game2/Item.hpp"

#include "app/game/game2/GameMgrPropulsion.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/movie/MovieClip.hpp"
#include "toolkit/bitmapClip.hpp"

#include <string>

namespace game2 {

Item::Item(std::int32_t id, std::int32_t x, std::int32_t y)
    : vId(id)
    , vPos{static_cast<double>(x), static_cast<double>(y)}
{
}

std::shared_ptr<Item> Item::clone() const
{
    // Built anew rather than copied, so the two never share pictures.
    return std::make_shared<Item>(vId, static_cast<std::int32_t>(vPos.x), static_cast<std::int32_t>(vPos.y));
}

// Call it once vId and vPos are final: both are read here only.
void Item::initGraf(GameMgrPropulsion& manager)
{
    // Keeps a second call from leaving the old pictures in the layer.
    remove();
    const pf::SpritePtr& layer = manager.getLayerItems();
    vGraf = std::make_shared<pf::Sprite>();
    if (isGift()) {
        vGraf->addChild(bitmapClip::create(manager.getGiftConverter(), std::string(GameMgrPropulsion::GIFT_ANIM)));
        vGrafHit = manager.createClip(GameMgrPropulsion::CLIP_GIFT);
    } else {
        if (auto picture = manager.createClip(GameMgrPropulsion::CLIP_ITEMS)) {
            // The id is the frame number in both clips, so picture and hit shape match.
            picture->gotoAndStop(vId);
            vGraf->addChild(picture);
        }
        auto hit = manager.createClip(GameMgrPropulsion::CLIP_ITEMS_HIT);
        if (hit) {
            hit->gotoAndStop(vId);
        }
        vGrafHit = hit;
    }
    vGraf->setX(vPos.x);
    vGraf->setY(vPos.y);
    if (layer) {
        layer->addChild(vGraf);
    }
    if (vGrafHit) {
        vGrafHit->setVisible(false);
        vGrafHit->setX(vPos.x);
        vGrafHit->setY(vPos.y);
        if (layer) {
            layer->addChild(vGrafHit);
        }
    }
}

void Item::remove()
{
    for (pf::DisplayObject* part : {static_cast<pf::DisplayObject*>(vGraf.get()), vGrafHit.get()}) {
        // Makes a repeated call harmless.
        if (part && part->parent()) {
            part->parent()->removeChild(part);
        }
    }
}

} // namespace game2
