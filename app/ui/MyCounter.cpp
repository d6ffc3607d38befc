/*
 * Shows a number by sending each digit clip to the frame of its digit. The constructor collects
 * the clips from the units upwards and sets the first value, and setValue then moves the frames
 * only when the number changes. editors, pooled and digits run in parallel: index i is the same
 * decimal place in all three.
 */
#include "app/ui/MyCounter.hpp"

#include "framework/assets/AssetInstance.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "framework/utils/UtilsMovieClip.hpp"
#include "platform/display/DisplayObjectContainer.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

void goTo(pf::DisplayObject& object, int frame)
{
    if (auto* box = dynamic_cast<pf::DisplayObjectContainer*>(&object)) {
        UtilsMovieClip::recursiveGotoAndStop(*box, frame);
    }
}

} // namespace

MyCounter::MyCounter(pf::DisplayObjectContainerPtr clip, std::int32_t initial)
    : container(std::move(clip))
{
    for (int i = 0; i < container->numChildren(); ++i) {
        auto digit = container->getChildByName(std::string(DIGIT_RADIX) + std::to_string(i));
        if (!digit) {
            // The first missing name ends the search: with mc0, mc1 and mc3 only two digits are
            // used.
            break;
        }
        initDigit(digit);
    }
    // value starts at -1, which setValue never keeps, so even an initial 0 gets past its equality
    // test and sets the frames.
    setValue(initial);
}

void MyCounter::initDigit(const pf::DisplayObjectPtr& clip)
{
    goTo(*clip, 1);
    std::shared_ptr<AssetInstance> instance;
    // A clip that is itself a catalogue instance is used directly and not replaced by another one.
    if (!std::dynamic_pointer_cast<AssetInstance>(clip) && !clip->className().empty() && AssetsMgr::hasInstance() &&
        AssetsMgr::getInstance().getAssetDescById(clip->className())) {
        instance = AssetsMgr::getInstance().getAssetInstance(clip->className());
    }
    editors.push_back(clip);
    pooled.push_back(instance);
    if (instance) {
        auto* parent = clip->parent();
        parent->addChild(instance);
        instance->setX(clip->x());
        instance->setY(clip->y());
        clip->setVisible(false);
        digits.push_back(instance);
    } else {
        digits.push_back(clip);
    }
}

void MyCounter::setValue(std::int32_t v)
{
    v = std::max(v, 0);
    if (v == value) {
        return;
    }
    const std::string text = std::to_string(v);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // With four clips, 305 puts mc0 on frame 6, mc1 on frame 1, mc2 on frame 4 and mc3 on the
        // blank frame 11.
        const int frame = i < text.size() ? 1 + (text[text.size() - 1 - i] - '0') : BLANK_FRAME;
        goTo(*digits[i], frame);
    }
    value = v;
}

void MyCounter::destroy()
{
    // The index is tested before it is lowered, so the unsigned count stops correctly at 0 and an
    // empty counter does nothing.
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (pooled[i]) {
            editors[i]->setVisible(true);
            UtilsMovieClip::free(*pooled[i]);
            pooled[i]->free();
        } else {
            // A digit without an instance is the editor clip itself, so it only needs rewinding.
            goTo(*digits[i], 1);
        }
    }
    digits.clear();
    editors.clear();
    pooled.clear();
    container.reset();
}
