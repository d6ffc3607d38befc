/*
 * Finds the numbered icons of a life clip, puts pooled copies in their place where the catalogue
 * knows their class, and shows the life count by frame. The constructor fills three vectors kept
 * in step by index: the placed icon, its pooled instance or null, and whichever of the two is
 * displayed. Counting and look-ups use only the displayed one, while destroy() needs all three to
 * undo the swap.
 */
#include "app/game/hud/MyLifePictoGauge.hpp"

#include "framework/assets/AssetInstance.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "framework/utils/UtilsMovieClip.hpp"
#include "platform/display/DisplayObjectContainer.hpp"

#include <string>

namespace {

void goTo(pf::DisplayObject& object, int frame)
{
    if (auto* box = dynamic_cast<pf::DisplayObjectContainer*>(&object)) {
        UtilsMovieClip::recursiveGotoAndStop(*box, frame);
    }
}

} // namespace

MyLifePictoGauge::MyLifePictoGauge(pf::DisplayObjectContainerPtr clip)
    : container(std::move(clip))
{
    // The numbering must run from 0 without a gap: with mc0, mc1 and mc3 the gauge has two icons.
    for (int i = 0;; ++i) {
        auto icon = container->getChildByName(std::string(PICTO_NAME) + std::to_string(i));
        if (!icon) {
            break;
        }
        goTo(*icon, 1);
        std::shared_ptr<AssetInstance> instance;
        if (!icon->className().empty() && AssetsMgr::hasInstance() &&
            AssetsMgr::getInstance().getAssetDescById(icon->className())) {
            instance = AssetsMgr::getInstance().getAssetInstance(icon->className());
        }
        editors.push_back(icon);
        pooled.push_back(instance);
        if (instance) {
            icon->parent()->addChild(instance);
            instance->setX(icon->x());
            instance->setY(icon->y());
            icon->setVisible(false);
            pictos.push_back(instance);
        } else {
            pictos.push_back(icon);
        }
    }
    // life is still -1 here, so setValue() does its work even for a clip without icons, where the
    // count becomes 0.
    setValue(getMaxLife());
}

void MyLifePictoGauge::setValue(int n)
{
    if (n == life) {
        return;
    }
    for (int i = 0; i < getMaxLife(); ++i) {
        goTo(*pictos[static_cast<std::size_t>(i)], i < n ? 1 : 2);
    }
    life = n;
}

pf::DisplayObjectPtr MyLifePictoGauge::getPictoI(int index) const
{
    if (index < 0 || index >= getMaxLife()) {
        return nullptr;
    }
    return pictos[static_cast<std::size_t>(index)];
}

void MyLifePictoGauge::destroy()
{
    // A swapped editor icon has stayed on frame 1 since the constructor, so showing it again is
    // enough; an icon used directly must be reset.
    for (std::size_t i = pictos.size(); i-- > 0;) {
        if (pooled[i]) {
            UtilsMovieClip::free(*pooled[i]);
            pooled[i]->free();
            editors[i]->setVisible(true);
        } else {
            goTo(*pictos[i], 1);
        }
    }
    pictos.clear();
    editors.clear();
    pooled.clear();
    container.reset();
}
