/*
 * Runs the chute that offers three pieces for a hole and judges what the player presses. init must
 * come first, as it finds the clips the other methods use. Then setChutier fills a chute and
 * slides it in, onCandidatePressed hands the pick to the core and schedules afterCellSet, and
 * removeChutier slides the chute out. The flag active gates the pointer handlers and the
 * judgement, while m_pick, judged and chuteNumber tie a delayed judgement to the chute it was set
 * for.
 */
#include "app/game/game4/game4_Interface.hpp"

#include "app/game/game4/game4_Cell.hpp"
#include "app/game/game4/game4_GameMainHuit.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/tween/TweenManager.hpp"

#include <algorithm>
#include <string>

namespace game4 {

namespace {

// Gives null when no runtime is current. Callers then skip their tweens but still change state, so
// setChutier leaves the chute at X_OUT and a press schedules no judgement.
pf::TweenManager* tweens()
{
    pf::Runtime* rt = pf::Runtime::current();
    return rt ? &rt->service<pf::TweenManager>(*rt) : nullptr;
}

} // namespace

game4_Interface::game4_Interface() = default;

game4_Interface::~game4_Interface() = default;

void game4_Interface::init(std::weak_ptr<game4_GameMainHuit> core)
{
    m_core = std::move(core);
    m_chutier = requireChild<pf::MovieClip>("mcChutier");
    if (!m_chutier) {
        return;
    }
    m_chutier->setVisible(false);
    for (int slot = 0; slot < 3; ++slot) {
        auto cell = m_chutier->requireChild<game4_Cell>("mcCell" + std::to_string(slot));
        m_candidates[slot] = cell;
        if (!cell) {
            continue;
        }
        // The resting place is noted at setup, so that onCandidatePressed can put a replaced pick
        // back on it.
        m_places[slot] = {cell->x(), cell->y()};
        cell->setCore(m_core);
        cell->initChutier();
        cell->setMouseChildren(false);
        // Three connections per slot, so slot 2 fills indices 6 to 8. The handlers hold a plain
        // this, so destroy has to disconnect them.
        m_pointer[slot * 3] =
            cell->addEventListener(pf::EventType::PointerOver, [this, slot](pf::Event&) { onCandidateOver(slot); });
        m_pointer[slot * 3 + 1] =
            cell->addEventListener(pf::EventType::PointerOut, [this, slot](pf::Event&) { onCandidateOut(slot); });
        m_pointer[slot * 3 + 2] =
            cell->addEventListener(pf::EventType::PointerDown, [this, slot](pf::Event&) { onCandidatePressed(slot); });
    }
}

void game4_Interface::setChutier(const std::array<std::pair<int, int>, 3>& choices, int answer)
{
    if (!m_chutier) {
        return;
    }
    // An answer outside the three slots is pulled to the nearest one, 5 to 2 for example, because
    // afterCellSet indexes m_candidates with it.
    vChutierAnswer = std::clamp(answer, 0, 2);
    pf::TweenManager* tm = tweens();
    for (int slot = 0; slot < 3; ++slot) {
        if (const auto& cell = m_candidates[slot]) {
            // A bump or hover tween from the last chute may still be running and would overwrite
            // the values set below.
            if (tm) {
                tm->killTweensOf(cell.get());
            }
            cell->setType(choices[slot].first, choices[slot].second);
            cell->setScaleX(1);
            cell->setScaleY(1);
            cell->setAlpha(1);
            cell->setVisible(true);
        }
    }
    m_pick.reset();
    judged = false;
    // The new number makes a judgement still pending from the last chute return without effect.
    ++chuteNumber;
    m_chutier->setVisible(true);
    // Presses count from here on, even while the delay and the slide-in are still running.
    active = true;
    m_chutier->setX(X_OUT);
    m_chutier->setY(Y);
    double delay = DELAY;
    // Past LATE_TIME the wait grows by a sixtieth of the time played, up to the cap: a time of 15
    // would give 1.25, and 30 or more gives 1.5.
    if (auto core = m_core.lock(); core && core->getTimePlayed() > game4_GameMainHuit::LATE_TIME) {
        delay = std::min(DELAY_MAX, DELAY + core->getTimePlayed() / 60.0);
    }
    if (tm) {
        tm->killTweensOf(m_chutier.get());
        tm->to(m_chutier, {{pf::TweenProperty::X, X_IN}},
               pf::TweenParams{.duration = SLIDE, .delay = delay, .ease = pf::Ease::QuadOut});
    }
}

void game4_Interface::removeChutier()
{
    // This also voids a judgement still pending, as afterCellSet checks active.
    active = false;
    if (pf::TweenManager* tm = tweens(); tm && m_chutier) {
        // The slide-in may still be waiting or running and would pull the chute back towards X_IN.
        tm->killTweensOf(m_chutier.get());
        tm->to(m_chutier, {{pf::TweenProperty::X, X_OUT}},
               pf::TweenParams{.duration = SLIDE, .delay = SLIDE_OUT_DELAY, .ease = pf::Ease::QuadOut});
    }
}

void game4_Interface::showChutierClue(int slot)
{
    if (slot >= 0 && slot < 3 && m_candidates[slot]) {
        doBump(*m_candidates[slot]);
    }
}

void game4_Interface::doBump(game4_Cell& candidate)
{
    if (pf::TweenManager* tm = tweens()) {
        tm->to(std::static_pointer_cast<pf::DisplayObject>(candidate.self()), {{pf::TweenProperty::Scale, BUMP_SCALE}},
               pf::TweenParams{.duration = BUMP_LEG, .repeat = BUMP_REPEATS, .yoyo = true});
    }
}

void game4_Interface::tweenScale(game4_Cell& candidate, double scale)
{
    if (pf::TweenManager* tm = tweens()) {
        tm->to(std::static_pointer_cast<pf::DisplayObject>(candidate.self()), {{pf::TweenProperty::Scale, scale}},
               pf::TweenParams{.duration = SCALE_TIME});
    }
}

void game4_Interface::onCandidateOver(int slot)
{
    if (active && m_candidates[slot]) {
        tweenScale(*m_candidates[slot], OVER_SCALE);
    }
}

void game4_Interface::onCandidateOut(int slot)
{
    if (active && m_candidates[slot]) {
        tweenScale(*m_candidates[slot], 1);
    }
}

// Swaps the current pick for the pressed candidate: the former returns to the chute, the new one
// is hidden and handed to the core. Presses after the judgement still do this but are no longer
// judged.
void game4_Interface::onCandidatePressed(int slot)
{
    const std::shared_ptr<game4_Cell> cell = slot >= 0 && slot < 3 ? m_candidates[slot] : nullptr;
    if (!active || !cell || !m_chutier) {
        return;
    }
    pf::TweenManager* tm = tweens();
    if (auto previous = m_pick.lock()) {
        for (int i = 0; i < 3; ++i) {
            if (m_candidates[i] == previous) {
                previous->setX(m_places[i].x);
                previous->setY(m_places[i].y);
            }
        }
        // As the last child, the returning piece is drawn above the rest of the chute.
        m_chutier->setChildIndex(previous.get(), m_chutier->numChildren() - 1);
        previous->setVisible(true);
        if (tm) {
            tm->fromTo(previous, {{pf::TweenProperty::Alpha, 0}}, {{pf::TweenProperty::Alpha, 1}},
                       pf::TweenParams{.duration = COME_BACK});
        }
    }
    // Hiding comes after the return of the previous pick, so a candidate that is both ends up
    // hidden.
    cell->setVisible(false);
    m_pick = cell;
    ++pickOrder;
    if (auto core = m_core.lock()) {
        core->onCellPlayed(*cell, pickOrder);
    }
    // The hover growth is undone here without waiting for a PointerOut, so the hidden pick has its
    // normal size if it comes back.
    for (const auto& candidate : m_candidates) {
        if (candidate) {
            tweenScale(*candidate, 1);
        }
    }
    if (tm) {
        // With a weak reference the pending call does not keep the chute alive. The number is
        // copied now because chuteNumber may have moved on when the call fires.
        std::weak_ptr<game4_Interface> weak = std::static_pointer_cast<game4_Interface>(self());
        tm->delayedCall(
            JUDGE_DELAY,
            [weak, number = chuteNumber] {
                if (auto chute = weak.lock()) {
                    chute->afterCellSet(number);
                }
            },
            weak);
    }
}

// Judges m_pick as it stands when the call fires. If slot 0 is pressed and slot 1 follows 0.1 s
// later, the first call judges slot 1 and the second call finds judged already set.
void game4_Interface::afterCellSet(int number)
{
    if (m_destroyed || !active || judged || number != chuteNumber) {
        return;
    }
    judged = true;
    const auto pick = m_pick.lock();
    const auto& answer = m_candidates[vChutierAnswer];
    // Pieces are compared by vInput and vOutput, not by slot, so a candidate equal to the answer
    // is right from another slot too. A missing pick counts as wrong.
    const bool right = pick && answer && pick->vInput == answer->vInput && pick->vOutput == answer->vOutput;
    if (right) {
        return;
    }
    if (pick) {
        if (auto copy = pick->placedCopy.lock()) {
            if (pf::TweenManager* tm = tweens()) {
                tm->to(copy, {{pf::TweenProperty::Alpha, 0}}, pf::TweenParams{.duration = COME_BACK});
            }
        }
    }
    // With m_pick empty the next press brings no piece back, so the rejected candidate stays
    // hidden until setChutier shows it again.
    m_pick.reset();
    if (vNbClueLeft > 0) {
        --vNbClueLeft;
        for (const auto& candidate : m_candidates) {
            if (candidate) {
                doBump(*candidate);
            }
        }
    }
    if (auto core = m_core.lock()) {
        core->vTrainSlow = game4_GameMainHuit::SLOW_WRONG;
    }
}

void game4_Interface::destroy()
{
    if (m_destroyed) {
        return;
    }
    m_destroyed = true;
    active = false;
    for (auto& connection : m_pointer) {
        connection.disconnect();
    }
    if (pf::TweenManager* tm = tweens()) {
        tm->killTweensOf(static_cast<const void*>(this));
        if (m_chutier) {
            tm->killTweensOf(m_chutier.get());
        }
        // The tweens are looked up by the address of their target, so this must run before
        // m_candidates is emptied.
        for (const auto& candidate : m_candidates) {
            if (candidate) {
                tm->killTweensOf(candidate.get());
            }
        }
    }
    m_candidates = {};
    m_pick.reset();
    m_core.reset();
}

} // namespace game4
