// IdleEnemy: an enemy that stands where it was placed, is never armed and never harms the character;
// it exists to be knocked down. It dies by the impact rule (contacts on damageLayers), by the lasso and
// by every outside killer, turns into a ragdoll and, once at rest, leaves the character's layers.
#pragma once

#include <cstdint>

#include "game/enemies/enemy.h"

namespace Quorral {

class IdleEnemy : public Enemy {
public:
  IdleEnemy() : Enemy(EnemyKind::Idle) {}
  // Physics layers whose contacts can kill it (bit n = layer n).
  std::uint32_t damageLayers = 0;

  void Setup(engine::Node* target) override;  // does nothing: an idle enemy is never armed
  void Kill() override;
  void AddForce(const glm::vec3& direction) override;

  void update() override;
  void onContactBegin(const engine::Collision& collision) override;
};

}  // namespace Quorral
