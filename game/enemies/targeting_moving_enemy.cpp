#include "game/enemies/targeting_moving_enemy.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/physics/physics.h"

namespace Quorral {

void TargetingMovingEnemy::Setup(engine::Node* newTarget) {
  if (!newTarget) return;
  target = newTarget;
  inProcessing = true;
  // A dead figure stays where it fell: only a living one runs.
  if (!Killed()) RunOnBody(true);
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
  // Before the ragdoll takes the bones: a root still moving would carry them along.
  RunOnBody(false);
  StandardDeath();
  inProcessing = false;
  target = nullptr;
}

void TargetingMovingEnemy::RunOnBody(bool running) {
  engine::RigidBody* body = animStateRigidbody.get();
  if (!body) return;
  body->setKeepUpright(true);
  body->setKinematic(!running);
  runningOnBody = running;
}

void TargetingMovingEnemy::update() {
  SettleRule();
  // The level may be gone from under a chase; without a target there is nothing to run at.
  if (Killed() || !inProcessing || !target.present()) {
    // A touch of the character ended the chase: the figure stands where it caught it.
    if (runningOnBody && !Killed()) RunOnBody(false);
    return;
  }
  AttackStep();
  if (runningOnBody) Steer();
}

// The living body runs along its facing and turns toward the target at most targetingSpeed degrees a
// second, as velocities the physics steps carry out: scenery stops it, a ledge is not climbed, and it
// falls where the ground ends. Set each frame, they hold over frames that run no physics step.
void TargetingMovingEnemy::Steer() {
  engine::RigidBody& body = *animStateRigidbody;
  const glm::vec3 to = target->position() - node().position();
  const glm::vec3 facing = node().forward();
  float turn = 0.0f;
  if (to.x * to.x + to.z * to.z > 1e-12f) {
    const float wanted = std::atan2(-to.x, -to.z), heading = std::atan2(-facing.x, -facing.z);
    float left = std::remainder(wanted - heading, glm::two_pi<float>());
    const float most = glm::radians(targetingSpeed);
    const float step = time().fixedDeltaTime;
    // No further than the target's heading within the next step.
    turn = step > 0 && std::abs(left) <= most * step ? left / step : std::copysign(most, left);
  }
  body.setAngularVelocity(glm::vec3(0, turn, 0));
  const float speed = movementType == MovementType::Walking ? walkingSpeed : runningSpeed;
  const glm::vec3 ahead = glm::normalize(glm::vec3(facing.x, 0, facing.z)) * speed;
  body.setVelocity(glm::vec3(ahead.x, body.velocity().y, ahead.z));
}

}  // namespace Quorral
