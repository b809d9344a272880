#include "game/enemies/targeting_moving_enemy.h"

namespace Quorral {

void TargetingMovingEnemy::Setup(engine::Node* newTarget) {
  if (!newTarget) return;
  target = newTarget;
  inProcessing = true;
  if (movementType == MovementType::Walking)
    Walking();
  else
    Running();
}

void TargetingMovingEnemy::Running() {
  setBool(animIdleParameterId, false);
  setBool(animWalkingParameterId, false);
  setBool(animRunningParameterId, true);
}

void TargetingMovingEnemy::Walking() {
  setBool(animIdleParameterId, false);
  setBool(animRunningParameterId, false);
  setBool(animWalkingParameterId, true);
}

void TargetingMovingEnemy::Stop() {
  targeting = false;
  Idle();
}

void TargetingMovingEnemy::Kill() {
  StandardDeath();
  inProcessing = false;
  target = nullptr;
}

void TargetingMovingEnemy::update() {
  SettleRule();
  if (Killed() || !inProcessing) return;
  // The level may be gone from under a chase; without a target there is nothing to run at.
  if (!target.present()) return;
  const float dt = time().deltaTime;
  TurnUprightToward(target->position(), targetingSpeed * dt);
  AttackStep();
  const float speed = movementType == MovementType::Walking ? walkingSpeed : runningSpeed;
  // The kinematic body travels with its node during the next step, pushing what is in its way. A
  // movePosition() target would be replaced, not added to, by the frames that run no physics step,
  // losing their share of the advance and of the turn.
  node().setPosition(node().position() + node().forward() * speed * dt);
}

}  // namespace Quorral
