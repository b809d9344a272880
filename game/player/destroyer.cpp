#include "game/player/destroyer.h"

#include "engine/physics/physics.h"
#include "game/base/constants.h"
#include "game/enemies/enemy.h"
#include "game/player/character.h"

namespace Quorral {

namespace {

constexpr int LOOK_EVERY_STEPS = 10;  // 0.2 s at normal speed

// What leaves the world with a part: the enemy it belongs to, else the body it rides on, else itself.
engine::Node& wholeOf(engine::Node& part, engine::RigidBody* body) {
  if (auto* enemy = part.getComponentInParent<Enemy>()) return enemy->node();
  if (body) return body->node();
  return part;
}

}  // namespace

void Destroyer::onTriggerBegin(engine::Collider& other) { remove(other.node(), other.attachedRigidbody()); }

void Destroyer::remove(engine::Node& part, engine::RigidBody* body) {
  if (part.layer() == Constants::LayersIds::ENEMY_ID)
    if (auto* enemy = part.getComponentInParent<Enemy>()) {
      enemy->NoteKillCause({KillCause::Kind::Removal, &node(), 0.0f});
      enemy->Kill();
    }
  engine::Node& whole = wholeOf(part, body);
  // Several bones of one figure enter in the same step; the figure goes once.
  if (whole.destroyPending()) return;
  OnRemoved.raise(whole);
  scene().destroy(&whole);
}

void WorldBounds::fixedStep() {
  if (--stepsToLook_ > 0) return;
  stepsToLook_ = LOOK_EVERY_STEPS;
  for (engine::RigidBody* body : scene().findAll<engine::RigidBody>()) {
    if (body->isKinematic() || body->node().destroyPending()) continue;
    const glm::vec3 p = body->node().position();
    if (glm::all(glm::greaterThanEqual(p, min)) && glm::all(glm::lessThanEqual(p, max))) continue;
    // The character's fall is a loss of the level's own, never a removal.
    if (body->node().getComponentInParent<Character>()) continue;
    remove(body->node(), body);
  }
}

}  // namespace Quorral
