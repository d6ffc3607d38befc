#pragma once

#include "platform/core/Connection.hpp"
#include "platform/display/Point.hpp"
#include "platform/movie/MovieClip.hpp"

#include <array>
#include <memory>
#include <utility>

namespace game4 {

class game4_Cell;
class game4_GameMainHuit;

// The chute of game 4: a clip of the art whose child "mcChutier" holds three candidate cells "mcCell0" to
// "mcCell2". For each hole it slides in from the right with three pieces; a press on a piece (while active) puts
// a copy of it on the hole through the core, and the first pick of each chute is judged 0.3 s later: a wrong one
// is dropped and slows the train, and the play's first wrong one bumps the three candidates. Tween times are s.
class game4_Interface : public pf::MovieClip {
public:
    static constexpr double X_OUT = 1200;
    static constexpr double X_IN = 855;
    static constexpr double Y = 320;
    static constexpr double SLIDE = 0.5;
    static constexpr double SLIDE_OUT_DELAY = 0.1;
    static constexpr double DELAY = 1;
    static constexpr double DELAY_MAX = 1.5;
    static constexpr double BUMP_SCALE = 1.2;
    static constexpr double BUMP_LEG = 0.2;
    static constexpr int BUMP_REPEATS = 30;
    static constexpr double OVER_SCALE = 1.1;
    static constexpr double SCALE_TIME = 0.2;
    static constexpr double COME_BACK = 0.3;
    static constexpr double JUDGE_DELAY = 0.3;

    game4_Interface();
    ~game4_Interface() override;

    // Finds the chute and its candidates, links them to the core and listens to them.
    void init(std::weak_ptr<game4_GameMainHuit> core);
    void setChutier(const std::array<std::pair<int, int>, 3>& choices, int answer);
    void removeChutier();
    void showChutierClue(int slot);
    void doBump(game4_Cell& candidate);
    // Pointer handling of a candidate, by slot.
    void onCandidateOver(int slot);
    void onCandidateOut(int slot);
    void onCandidatePressed(int slot);
    // The judgement of the first pick of the chute with that number; nothing once another chute has come.
    void afterCellSet(int number);
    void destroy();

    bool active = false;
    int pickOrder = 0;
    int vChutierAnswer = 0;
    bool judged = false;
    int vNbClueLeft = 1;
    // Raised by every setChutier.
    int chuteNumber = 0;
    const std::shared_ptr<pf::MovieClip>& chutier() const { return m_chutier; }
    const std::array<std::shared_ptr<game4_Cell>, 3>& candidates() const { return m_candidates; }
    std::shared_ptr<game4_Cell> chutePick() const { return m_pick.lock(); }

private:
    void tweenScale(game4_Cell& candidate, double scale);

    std::weak_ptr<game4_GameMainHuit> m_core;
    std::shared_ptr<pf::MovieClip> m_chutier;
    std::array<std::shared_ptr<game4_Cell>, 3> m_candidates;
    std::array<pf::Point, 3> m_places;
    std::weak_ptr<game4_Cell> m_pick;
    std::array<pf::Connection, 9> m_pointer;
    bool m_destroyed = false;
};

} // namespace game4
