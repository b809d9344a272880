#include "game/player/destroyer.h"

#include "engine/physics/physics.h"
#include "game/enemies/enemy.h"
#include "game/flow/constants.h"

namespace Quorral {

namespace {

// What leaves the world with a collider: the enemy it belongs to, else the body it rides on, else its
// own node.
engine::Node& wholeOf(engine::Collider& collider) {
  if (auto* enemy = collider.node().getComponentInParent<Enemy>()) return enemy->node();
  if (auto* body = collider.attachedRigidbody()) return body->node();
  return collider.node();
}

}  // namespace

void Destroyer::onTriggerBegin(engine::Collider& other) {
  engine::Node& entered = other.node();
  if (entered.layer() == Constants::LayersIds::ENEMY_ID)
    if (auto* enemy = entered.getComponentInParent<Enemy>()) {
      enemy->NoteKillCause({KillCause::Kind::Removal, &node(), 0.0f});
      enemy->Kill();
    }
  engine::Node& whole = wholeOf(other);
  // Several bones of one figure enter in the same step; the figure goes once.
  if (whole.destroyPending()) return;
  OnRemoved.raise(whole);
  scene().destroy(&whole);
}

}  // namespace Quorral
