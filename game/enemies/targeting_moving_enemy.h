// TargetingMovingEnemy: the chaser. Once armed it turns toward the character (at most targetingSpeed
// degrees a second, upright) and keeps advancing along its facing every frame, running or walking; a
// touch of its trigger kills the character. Stop() only changes the pose: the chase goes on until it
// touches the character or dies.
#pragma once

#include "game/enemies/melee_enemy.h"
#include "game/path/waypoint.h"

namespace Quorral {

class TargetingMovingEnemy : public MeleeEnemy {
public:
  TargetingMovingEnemy() : MeleeEnemy(EnemyKind::Chaser) {}
  // Scene settings.
  Quorral::MovementType movementType = Quorral::MovementType::Runing;
  float targetingSpeed = 0;  // degrees per second, greatest turn

  void Setup(engine::Node* target) override;
  void Stop() override;
  void Kill() override;
  void Running();
  void Walking();

  void update() override;
};

}  // namespace Quorral
