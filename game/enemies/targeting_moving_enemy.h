// TargetingMovingEnemy: the chaser. Once armed it turns toward the character (at most targetingSpeed
// degrees a second, upright) and keeps advancing along its facing, running or walking; a touch of its
// trigger kills the character. Stop() only changes the pose: the chase goes on until it touches the
// character or dies. While it chases, its living body is simulated (upright), so walls and ledges
// stop it as they stop any body; before and after, it stands kinematic like the other kinds.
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

  bool RunningOnBody() const { return runningOnBody; }

private:
  void RunOnBody(bool running);
  void Steer();

  bool runningOnBody = false;
};

}  // namespace Quorral
