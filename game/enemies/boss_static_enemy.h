// BossStaticEnemy: the gunner that guards a stop with a health bar. It fires only while the target
// faces back toward it, takes `health` hits before it dies (every contact from a damage layer counts,
// however slow), cannot be caught by the lasso, and its death slows time and throws its ragdoll up.
#pragma once

#include <cstdint>

#include "game/enemies/shooting_enemy.h"

namespace Quorral {

class BossStaticEnemyHealthIndicator;

class BossStaticEnemy : public ShootingEnemy {
public:
  BossStaticEnemy() : ShootingEnemy(EnemyKind::Boss) {}
  engine::Ref<BossStaticEnemyHealthIndicator> healthIndicator;
  std::uint32_t damageLayers = 0;  // layer mask: contacts that count as hits
  int health = 1;                  // hits needed to kill it

  void Setup(engine::Node* target) override;
  void Stop() override;
  void Kill() override;  // one hit; the last one kills
  void AddForce(const glm::vec3& direction) override;

  // For the trace: every hit counted, with the hits taken so far (LastBlow() says what struck).
  engine::NamedEvent<".OnHit", int> OnHit;  // written after the boss's kind

  int HitsNumber() const { return hitsNumber; }
  const glm::vec3& CollisionImpulse() const { return collisionImpulse; }

  void update() override;
  void onContactBegin(const engine::Collision& collision) override;

private:
  glm::vec3 collisionImpulse{0.0f};
  int hitsNumber = 0;
};

}  // namespace Quorral
