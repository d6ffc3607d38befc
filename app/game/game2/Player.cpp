/*
 * Moves Pelmo one step per tick and tests its four control points against the hit shapes of items.
 * Button events set a vertical pull, update turns it into speed and position, and updateGraf
 * copies the position to the picture. precalcCollision has to run before hitItem, because it
 * stores the bounds that hitItem compares with those of the item.
 */
#include "app/game/game2/Player.hpp"

#include "app/game/game2/GameMgrPropulsion.hpp"
#include "app/game/game2/Item.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/movie/MovieClip.hpp"
#include "toolkit/bitmapClip.hpp"

#include <cmath>
#include <string>

namespace game2 {

Player::Player(GameMgrPropulsion& manager)
    : m_manager(manager)
{
    vGraf = bitmapClip::create(manager.getPelmoConverter());
    if (const pf::SpritePtr& layer = manager.getLayerPel()) {
        layer->addChild(vGraf);
    }
    if (auto model = manager.createClip(GameMgrPropulsion::CLIP_PELMO)) {
        // The clip serves only as a source of marker positions; a missing marker leaves its point
        // at the origin.
        for (std::size_t i = 0; i < vControlPoints.size(); ++i) {
            if (auto rep = model->getChildByName("mcRep" + std::to_string(i + 1))) {
                vControlPoints[i] = {rep->x(), rep->y()};
            }
        }
    }
}

Player::~Player() = default;

void Player::readPointer()
{
    const double y = vGraf ? vGraf->mouseY() : 0.0;
    vSpeedForceY = std::isfinite(y) ? static_cast<std::int32_t>(y) : 0;
}

void Player::onButtonStart()
{
    vIsFlying = true;
    readPointer();
}

void Player::onButtonEnd()
{
    vIsFlying = false;
    // Without a pull the vertical speed is not cut off but fades through friction.
    vSpeedForceY = 0;
}

void Player::reset()
{
    vPos.x = 0;
    vSpeed = {0, 0};
}

void Player::update(double dt)
{
    if (!std::isfinite(dt)) {
        dt = 0;
    }
    // Speeds count per tenth of a second, so dt 0.02 gives k 0.2, and speed 40 moves 8 units.
    const double k = 10 * dt;
    // Each call closes a tenth of the gap to SPEED_MAX: from a standstill 4, then 7.6.
    vSpeed.x += (SPEED_MAX - vSpeed.x) / SPEED_CATCH_UP;
    if (vSpeedForceY != 0) {
        readPointer();
    }
    vForce.y = vSpeedForceY / FORCE_DIVIDER;
    // A pull of 70 is a force of 10, which adds 2 to the speed at k 0.2; friction takes 5% per
    // call, whatever dt is.
    vSpeed.y += vForce.y * k - FRICTION * vSpeed.y;
    vPos.x += vSpeed.x * k;
    vPos.y += vSpeed.y * k;
    const double yMax = m_manager.getSize().y - Y_BOTTOM_MARGIN;
    if (vPos.y < Y_MIN) {
        vPos.y = Y_MIN;
        vSpeed.y = 0;
    } else if (vPos.y > yMax) {
        vPos.y = yMax;
        vSpeed.y = 0;
    }
    vForce = {0, 0};
    if (vIsFlying) {
        if (vLastSmoke <= 0) {
            makeSmoke();
            // A random value of 0.5 gives a wait of 2 * (0.02 + 0.025) = 0.09 seconds.
            vLastSmoke = 2 * (SMOKE_BASE + SMOKE_RAND * m_manager.random());
        } else {
            vLastSmoke -= dt;
        }
    }
}

// A puff where Pelmo was drawn last frame, in the item layer: it stays in the world and leaves at its end.
void Player::makeSmoke()
{
    const pf::SpritePtr& items = m_manager.getLayerItems();
    const pf::SpritePtr& pel = m_manager.getLayerPel();
    if (!items || !pel || !vGraf) {
        return;
    }
    // The two layers have their own coordinates, so the point goes by way of the stage.
    const pf::Point at = items->globalToLocal(pel->localToGlobal({vGraf->x(), vGraf->y()}));
    auto puff = bitmapClip::create(m_manager.getSmokeConverter());
    puff->setX(at.x);
    puff->setY(at.y);
    items->addChild(puff);
    // The puff is handed this callback, so a strong pointer in it could keep the puff alive in a
    // cycle.
    std::weak_ptr<bitmapClip> weak = puff;
    puff->gotoAndPlay(std::string(GameMgrPropulsion::SMOKE_ANIM), [weak](const bitmapClip::Params&) {
        if (auto p = weak.lock(); p && p->parent()) {
            p->parent()->removeChild(p.get());
        }
    });
}

void Player::updateGraf()
{
    if (vGraf) {
        vGraf->setX(vPos.x);
        vGraf->setY(vPos.y);
    }
}

void Player::precalcCollision()
{
    const pf::SpritePtr& game = m_manager.getGame();
    if (vGraf && game) {
        vRect = vGraf->getBounds(game.get());
    }
}

bool Player::hitItem(Item& item)
{
    const pf::SpritePtr& game = m_manager.getGame();
    const pf::SpritePtr& pel = m_manager.getLayerPel();
    if (!item.vGraf || !item.vGrafHit || !game || !pel) {
        return false;
    }
    item.vRect = item.vGraf->getBounds(game.get());
    const pf::Rectangle& a = vRect;
    const pf::Rectangle& b = item.vRect;
    // The cheap box test spares most point tests; boxes that just touch still go on to the points.
    if (a.right() < b.left() || b.right() < a.left() || a.bottom() < b.top() || b.bottom() < a.top()) {
        return false;
    }
    for (const pf::Point& point : vControlPoints) {
        // The points are offsets from vPos, not from the drawn picture.
        const pf::Point onStage = pel->localToGlobal({vPos.x + point.x, vPos.y + point.y});
        if (item.vGrafHit->hitTestPoint(onStage.x, onStage.y, true)) {
            return true;
        }
    }
    return false;
}

void Player::isHit()
{
    vCanHit = false;
    if (!vGraf) {
        return;
    }
    std::weak_ptr<int> alive = m_alive;
    vGraf->gotoAndPlay(std::string(GameMgrPropulsion::PELMO_HIT), [this, alive](const bitmapClip::Params&) {
        if (alive.expired()) {
            return;
        }
        vCanHit = true;
        if (vGraf) {
            vGraf->gotoAndStop(std::string(GameMgrPropulsion::PELMO_FLY));
        }
    });
}

void Player::onGift()
{
    vCanHit = true;
    if (vGraf) {
        vGraf->gotoAndPlay(std::string(GameMgrPropulsion::PELMO_GIFT));
    }
}

} // namespace game2
