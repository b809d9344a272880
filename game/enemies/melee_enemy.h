// MeleeEnemy: what the walker (MovingEnemy) and the chaser (TargetingMovingEnemy) share. Both kill the
// character by touch: a collider on a characterLayer layer entering the enemy's trigger, on a node
// that carries the Character itself, kills it, armed or not; the enemy then stands idle and stops.
// Both play their attack animation at most once per attackRate while the target is within
// attackRange; the animation is only a look, the touch does the killing.
#pragma once

#include <cstdint>

#include "engine/anim/parameter_hash.h"
#include "game/enemies/enemy.h"

namespace Quorral {

class MeleeEnemy : public Enemy {
public:
  explicit MeleeEnemy(EnemyKind tag) : Enemy(tag) {}
  // Scene settings.
  std::uint32_t damageLayers = 0;    // layer mask: contacts that can kill it
  std::uint32_t characterLayer = 0;  // layer mask: a touching body here is taken for the character
  float runningSpeed = 0;            // world units per second
  float walkingSpeed = 0;            // world units per second
  float attackRange = 0;             // world units: the attack animation fires within it
  float attackRate = 0;              // seconds between attack animations, at least

  void AddForce(const glm::vec3& direction) override;
  virtual void Idle();

  bool InProcessing() const { return inProcessing; }
  float AttackTime() const { return attackTime; }
  // Raised when its touch kills the character; read by the trace.
  engine::NamedEvent<".OnCaughtCharacter"> OnCaughtCharacter;  // written after the kind

  void onContactBegin(const engine::Collision& collision) override;
  void onTriggerBegin(engine::Collider& other) override;

protected:
  void setBool(engine::ParameterId id, bool value);
  // Counts the time since the last attack and fires the next one when the target is in reach.
  void AttackStep();

  engine::ParameterId animIdleParameterId = engine::parameterId("Idle");
  engine::ParameterId animRunningParameterId = engine::parameterId("Running");
  engine::ParameterId animWalkingParameterId = engine::parameterId("Walking");
  engine::ParameterId animAttackParameterId = engine::parameterId("Attack");
  bool inProcessing = false;
  float attackTime = 0;
};

}  // namespace Quorral
