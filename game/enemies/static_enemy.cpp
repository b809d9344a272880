#include "game/enemies/static_enemy.h"

namespace Quorral {

void StaticEnemy::Setup(engine::Node* newTarget) {
  if (attracted || Killed()) return;
  Arm(newTarget);
}

void StaticEnemy::Stop() { Disarm(); }

void StaticEnemy::Kill() {
  StandardDeath();
  EnableDangerPanel(false);
}

void StaticEnemy::AddForce(const glm::vec3& direction) { VelocityPush(direction); }

void StaticEnemy::update() {
  SettleRule();
  if (!targeting || Killed()) return;
  if (AimStep() && !banShots) Fire();
}

void StaticEnemy::onContactBegin(const engine::Collision& collision) { ImpactRule(collision, damageLayers); }

}  // namespace Quorral
