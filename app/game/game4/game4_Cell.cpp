/*
 * Turns a pair of border points into rails and a path, then moves the train along it. setType
 * picks the clip frame and turn; going to that frame makes the markers register, and their sorted
 * positions become the path before bitmap players replace the vector content. setTrainPos follows
 * the path in the direction of travel and maps the point through the cell's matrix. A cell still
 * marked as a hole after the core's check stops the train.
 */
#include "app/game/game4/game4_Cell.hpp"

#include "app/game/game4/game4_GameMainHuit.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/display/Shape.hpp"
#include "platform/movie/ScriptHookEvent.hpp"
#include "toolkit/bitmapClip.hpp"
#include "toolkit/mcToBitmap.hpp"

#include <algorithm>
#include <cmath>

namespace game4 {

game4_Cell::game4_Cell()
{
    m_hook = addEventListener("registerArrow", [this](pf::Event& event) {
        registerArrow(static_cast<pf::ScriptHookEvent&>(event).source());
    });
}

game4_Cell::~game4_Cell() = default;

int game4_Cell::getSym(int point)
{
    // The relation works both ways: 1, the left of the top side, meets 9, the left of the bottom
    // side, and 9 gives 1.
    static constexpr int facing[NB_POINTS] = {9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4};
    return point >= 1 && point <= NB_POINTS ? facing[point - 1] : 0;
}

std::optional<game4_Cell::ShapeFrame> game4_Cell::shapeOf(int entry, int exit)
{
    if (entry == exit || entry < 1 || entry > NB_POINTS || exit < 1 || exit > NB_POINTS) {
        return std::nullopt;
    }
    ShapeFrame shape;
    int a = std::min(entry, exit);
    int b = std::max(entry, exit);
    shape.reverse = entry > exit;
    // Each quarter turn lowers both points by 3 until the smaller one is on top. From 8 to 5, a =
    // 5 and b = 8 become 2 and 5 after one turn, the frame is 1 + 9 + 2 = 12, and reverse is set
    // because the entry is the larger point.
    while (a > 3) {
        a -= 3;
        b -= 3;
        ++shape.quarterTurns;
    }
    shape.frame = 1 + 9 * (a - 1) + (b - 3);
    return shape;
}

void game4_Cell::setType(int entry, int exit)
{
    vInput = entry;
    vOutput = exit;
    const std::optional<ShapeFrame> shape = shapeOf(entry, exit);
    if (!shape) {
        return;
    }
    reverse = shape->reverse;
    quarterTurns = shape->quarterTurns;
    if (shape->frame != currentFrame()) {
        // Emptied before the jump, since gotoAndStop makes the new frame's markers fill the list
        // again. Sorting then puts them in path order, whatever order they registered in.
        m_markers.clear();
        path.clear();
        gotoAndStop(shape->frame);
        std::sort(m_markers.begin(), m_markers.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
        for (const auto& [index, marker] : m_markers) {
            if (auto clip = marker.lock()) {
                path.push_back({clip->x(), clip->y()});
            }
        }
        m_markers.clear();
    }
    // The turn goes on the clip alone; the path stays unturned and gets the turn from matrix() in
    // setTrainPos.
    setRotation(90.0 * quarterTurns);
    if (core()) {
        showPictures(shape->frame);
    }
}

void game4_Cell::registerArrow(pf::MovieClip& marker)
{
    const int index = static_cast<int>(marker.numberProperty("index"));
    m_markers.emplace_back(index, std::static_pointer_cast<pf::MovieClip>(marker.self()));
}

void game4_Cell::showPictures(int frame)
{
    auto owner = core();
    clearPictures();
    // The vector timeline children give way to the bitmap players.
    for (const auto& child : std::vector<pf::DisplayObjectPtr>(children())) {
        // Runs over a copy, as removal changes the child list. A hole picture is removed as well,
        // which is why it is added again below, over the rail.
        removeChild(child);
    }
    if (isChutier && owner->holePicture()) {
        auto slot = bitmapClip::create(owner->holePicture(), "stop");
        slot->gotoAndStop(2);
        addChild(slot);
        m_players.push_back(slot);
    }
    if (owner->cellPicture()) {
        auto rail = bitmapClip::create(owner->cellPicture(), "stop");
        rail->gotoAndStop(frame);
        addChild(rail);
        m_players.push_back(rail);
    }
    if (m_holePicture) {
        addChild(m_holePicture);
    }
    if (isChutier) {
        // Bitmap players take no pointer: a candidate is pressed on its square.
        auto zone = std::make_shared<pf::Shape>();
        zone->graphics().beginFill(0x000000, 0);
        zone->graphics().drawRect(-SIZE / 2, -SIZE / 2, SIZE, SIZE);
        zone->graphics().endFill();
        addChild(zone);
        m_players.push_back(zone);
    }
}

void game4_Cell::clearPictures()
{
    for (const auto& player : m_players) {
        removeChild(player);
        if (auto clip = std::dynamic_pointer_cast<bitmapClip>(player)) {
            clip->destroy();
        }
    }
    m_players.clear();
}

std::pair<int, int> game4_Cell::getNextPoint() const
{
    switch (sideOf(vOutput)) {
    case 0:
        return {0, -1};
    case 1:
        return {1, 0};
    case 2:
        return {0, 1};
    case 3:
        return {-1, 0};
    default:
        return {0, 0};
    }
}

double game4_Cell::setTrainPos(pf::DisplayObject& train, double position)
{
    // Flips the path once for a train running from the larger point to the smaller; clearing the
    // flag keeps the next call from flipping it back.
    if (reverse) {
        std::reverse(path.begin(), path.end());
        reverse = false;
    }
    if (isHole) {
        if (auto owner = core()) {
            owner->checkCellHole();
            if (isHole) {
                owner->trainInHole();
                return -1;
            }
        }
    }
    const double n = static_cast<double>(path.size());
    // n markers make n - 1 segments: with 5 markers, position 4.5 returns 0.5 to carry into the
    // next cell, while 2.25 lies a quarter of the way from path[2] to path[3].
    const double leftover = position - (n - 1);
    if (leftover >= 0 || !std::isfinite(position)) {
        return std::isfinite(leftover) ? leftover : 0;
    }
    const double base = std::floor(std::max(position, 0.0));
    const auto i = static_cast<std::size_t>(base);
    const double f = std::max(position, 0.0) - base;
    const pf::Point& from = path[i];
    const pf::Point& to = path[i + 1];
    const pf::Point local{from.x + f * (to.x - from.x), from.y + f * (to.y - from.y)};
    const pf::Point placed = matrix().transformPoint(local);
    train.setX(placed.x);
    train.setY(placed.y);
    return -1;
}

void game4_Cell::setHole()
{
    auto owner = core();
    if (owner && owner->holePicture() && !m_holePicture) {
        m_holePicture = bitmapClip::create(owner->holePicture(), "stop");
        m_holePicture->gotoAndStop(1);
        // Cancels the cell's own turn so that the hole picture stays upright; setType must
        // therefore have set quarterTurns beforehand.
        m_holePicture->setRotation(-90.0 * quarterTurns);
        addChild(m_holePicture);
    }
    isHole = true;
}

void game4_Cell::removeHole()
{
    isHole = false;
    if (m_holePicture) {
        removeChild(m_holePicture);
        m_holePicture->destroy();
        m_holePicture.reset();
    }
}

void game4_Cell::showHoleFrame(int frame)
{
    if (m_holePicture) {
        m_holePicture->gotoAndStop(frame);
    }
}

} // namespace game4
