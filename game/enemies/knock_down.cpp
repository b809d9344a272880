#include "game/enemies/knock_down.h"

#include "engine/physics/physics.h"
#include "game/base/constants.h"
#include "game/enemies/enemy.h"

namespace Quorral {

Enemy* enemyOnEnemyLayer(engine::Collider& collider) {
  engine::Node& n = collider.node();
  if (n.layer() != Constants::LayersIds::ENEMY_ID) return nullptr;
  return n.getComponent<Enemy>();
}

void knockDown(Enemy& enemy, const glm::vec3& push, const KillCause& cause) {
  enemy.NoteKillCause(cause);
  enemy.Stop();
  enemy.Kill();
  enemy.SetKilledColor();
  enemy.AddForce(push);
}

glm::vec3 unitOrZero(const glm::vec3& v) {
  float len = glm::length(v);
  return len > 1e-6f ? v / len : glm::vec3(0);
}

}  // namespace Quorral
