/*
 * Applies one clip operation to a whole display subtree, and detaches or aligns single objects.
 * The recursive functions differ only in the small function they pass to walk, which finds clips
 * and containers by dynamic_cast. free combines two of these steps: it rewinds the subtree, then
 * takes the object off its parent.
 */
#include "framework/utils/UtilsMovieClip.hpp"

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/movie/MovieClip.hpp"

#include <cmath>

namespace {

template <typename Op>
void walk(pf::DisplayObjectContainer& container, const Op& op)
{
    if (auto* clip = dynamic_cast<pf::MovieClip*>(&container)) {
        op(*clip);
    }
    // The count is read again on each pass, because acting on a clip may change its children.
    for (int i = 0; i < container.numChildren(); ++i) {
        // The shared pointer keeps the child alive while its own subtree is walked.
        pf::DisplayObjectPtr child = container.getChildAt(i);
        if (auto* nested = dynamic_cast<pf::DisplayObjectContainer*>(child.get())) {
            walk(*nested, op);
        }
    }
}

double roundHalfUp(double value)
{
    // Differs from std::round for negative halves: 2.5 gives 3, but -2.5 gives -2, so halves move
    // the same way on both sides of zero.
    return std::floor(value + 0.5);
}

} // namespace

void UtilsMovieClip::free(pf::DisplayObject& object)
{
    // An object that is not a container has nothing to rewind and is only detached.
    if (auto* container = dynamic_cast<pf::DisplayObjectContainer*>(&object)) {
        recursiveGotoAndStop(*container, 1);
    }
    clearFromParent(object);
}

void UtilsMovieClip::clearFromParent(pf::DisplayObject& object)
{
    pf::DisplayObjectContainer* parent = object.parent();
    if (!parent) {
        return;
    }
    std::shared_ptr<pf::DisplayObjectContainer> keep = object.parentPtr();
    parent->removeChild(&object);
    // Tested first because Object::setProperty adds a name it does not find. The entry stays in
    // the parent with a default value; it is not erased.
    if (!object.name().empty() && parent->hasProperty(object.name())) {
        parent->setProperty(object.name(), pf::Value());
    }
}

void UtilsMovieClip::recursiveStop(pf::DisplayObjectContainer& container)
{
    walk(container, [](pf::MovieClip& clip) { clip.stop(); });
}

void UtilsMovieClip::recursivePlay(pf::DisplayObjectContainer& container)
{
    walk(container, [](pf::MovieClip& clip) { clip.play(); });
}

void UtilsMovieClip::recursivePause(pf::DisplayObjectContainer& container, bool paused)
{
    if (paused) {
        recursiveStop(container);
    } else {
        recursivePlay(container);
    }
}

void UtilsMovieClip::recursiveGotoAndStop(pf::DisplayObjectContainer& container, int frame)
{
    walk(container, [frame](pf::MovieClip& clip) { clip.gotoAndStop(frame); });
}

void UtilsMovieClip::recursiveGotoAndStop(pf::DisplayObjectContainer& container, std::string_view label)
{
    walk(container, [label](pf::MovieClip& clip) { clip.gotoAndStop(label); });
}

std::string UtilsMovieClip::fromClassIdToQualifiedClassName(const std::string& classId)
{
    // Only the last dot separates package from class; the earlier ones stay in the package part.
    std::size_t dot = classId.rfind('.');
    if (dot == std::string::npos || classId.find("::") != std::string::npos) {
        return classId;
    }
    return classId.substr(0, dot) + "::" + classId.substr(dot + 1);
}

void UtilsMovieClip::roundCoordOnStage(pf::DisplayObject& object)
{
    pf::DisplayObjectContainer* parent = object.parent();
    if (!parent) {
        return;
    }
    // x and y are in the parent's space, so the parent converts both ways. With an unscaled parent
    // at stage x 10.3, an object at x 2.4 lies at 12.7, is rounded to 13 and gets x 2.7.
    pf::Point global = parent->localToGlobal({object.x(), object.y()});
    pf::Point local = parent->globalToLocal({roundHalfUp(global.x), roundHalfUp(global.y)});
    object.setX(local.x);
    object.setY(local.y);
}
