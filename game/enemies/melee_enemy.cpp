#include "game/enemies/melee_enemy.h"

#include "engine/anim/animator.h"
#include "engine/physics/physics.h"
#include "game/enemies/player_side.h"

namespace Quorral {

void MeleeEnemy::setBool(engine::ParameterId id, bool value) {
  if (animator.present()) animator->setBool(id, value);
}

void MeleeEnemy::Idle() {
  setBool(animRunningParameterId, false);
  setBool(animWalkingParameterId, false);
  setBool(animIdleParameterId, true);
}

void MeleeEnemy::AddForce(const glm::vec3& direction) { VelocityPush(direction); }

void MeleeEnemy::AttackStep() {
  attackTime += time().deltaTime;
  if (glm::distance(node().position(), target->position()) <= attackRange && attackTime >= attackRate) {
    if (animator.present()) animator->setTrigger(animAttackParameterId);
    attackTime = 0;
  }
}

void MeleeEnemy::onContactBegin(const engine::Collision& collision) { ImpactRule(collision, damageLayers); }

void MeleeEnemy::onTriggerBegin(engine::Collider& other) {
  if (Killed() || attracted) return;
  engine::Node& n = other.node();
  if (((characterLayer >> n.layer()) & 1u) == 0) return;
  auto* prey = n.getComponent<Prey>();
  if (!prey) return;
  prey->Kill();
  inProcessing = false;
  Idle();
  OnCaughtCharacter.raise();
}

}  // namespace Quorral
