#pragma once

#include "platform/core/Connection.hpp"
#include "platform/display/Point.hpp"
#include "platform/movie/MovieClip.hpp"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class bitmapClip;

namespace game4 {

class game4_GameMainHuit;

// A square track cell, SIZE units a side, centred on its position, joining an entry point to an exit point of its
// border. Border points are 1 to 12 clockwise: top 1..3 from the left, right 4..6 from the top, bottom 7..9 from
// the right, left 10..12 from the bottom. Frames 2 to 28 of its clip hold the rails from a top point a to a point
// b of another side; every other pair is one of them turned by quarter turns (clockwise). The path markers of the
// frame shown register through the "registerArrow" hook; the path is kept in the unturned cell's space. With a
// core link the vector content is replaced by bitmap players of the core's pictures. Also serves as a hole, a
// chute candidate and a placed piece.
class game4_Cell : public pf::MovieClip {
public:
    static constexpr double SIZE = 120;
    static constexpr int NB_POINTS = 12;

    struct ShapeFrame {
        int frame = 1;
        int quarterTurns = 0;
        bool reverse = false;
    };

    game4_Cell();
    ~game4_Cell() override;

    // The point of the neighbouring cell that meets p across their common edge; 0 outside 1..12.
    static int getSym(int point);
    // 0 top, 1 right, 2 bottom, 3 left.
    static int sideOf(int point) { return (point - 1) / 3; }
    // The shape frame of a pair of points on different sides; none for equal points or points outside 1..12.
    static std::optional<ShapeFrame> shapeOf(int entry, int exit);

    void setCore(std::weak_ptr<game4_GameMainHuit> core) { vCore = std::move(core); }
    // Shape, turn, path and pictures of the pair.
    void setType(int entry, int exit);
    // The grid step (column, row) towards the next cell, from vOutput.
    std::pair<int, int> getNextPoint() const;
    // Places the train at a position along the path (in segments between markers), in the cell's parent space;
    // -1 when placed or stopped by an unfilled hole, else how far the position runs past the end.
    double setTrainPos(pf::DisplayObject& train, double position);
    void registerArrow(pf::MovieClip& marker);

    void setHole();
    void removeHole();
    void initChutier() { isChutier = true; }
    // The hole picture's frame: 1 open, 2 the slot under a piece.
    void showHoleFrame(int frame);

    int vInput = 0;
    int vOutput = 0;
    int quarterTurns = 0;
    bool reverse = false;
    // Markers 1..n at indices 0..n-1.
    std::vector<pf::Point> path;
    bool isHole = false;
    bool isChutier = false;
    // The copy that this candidate's last pick put on the track.
    std::weak_ptr<game4_Cell> placedCopy;
    const std::shared_ptr<bitmapClip>& holePicture() const { return m_holePicture; }

private:
    std::shared_ptr<game4_GameMainHuit> core() const { return vCore.lock(); }
    void showPictures(int frame);
    void clearPictures();

    std::weak_ptr<game4_GameMainHuit> vCore;
    std::vector<std::pair<int, std::weak_ptr<pf::MovieClip>>> m_markers;
    std::vector<pf::DisplayObjectPtr> m_players;
    std::shared_ptr<bitmapClip> m_holePicture;
    pf::Connection m_hook;
};

} // namespace game4
