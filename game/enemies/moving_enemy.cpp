#include "game/enemies/moving_enemy.h"

#include "game/path/waypoint.h"

namespace Quorral {

namespace {
constexpr float LOOK_SECONDS = 0.5f;
}

void MovingEnemy::Setup(engine::Node* newTarget) {
  target = newTarget;
  inProcessing = true;
  ProcessNextPosition();
}

void MovingEnemy::Stop() {
  targeting = false;
  Idle();
}

void MovingEnemy::Idle() {
  setBool(animJumpParameterId, false);
  MeleeEnemy::Idle();
}

void MovingEnemy::gait(engine::ParameterId on) {
  for (engine::ParameterId id : {animJumpParameterId, animIdleParameterId, animRunningParameterId, animWalkingParameterId})
    if (id != on) setBool(id, false);
  setBool(on, true);
}

float MovingEnemy::secondsTo(const glm::vec3& point, float speed) const {
  return speed > 0 ? glm::distance(node().position(), point) / speed : 0.0f;
}

void MovingEnemy::Running(const glm::vec3& point) {
  gait(animRunningParameterId);
  currentTween = engine::tween::move(node(), point, secondsTo(point, runningSpeed)).onComplete([this] { OnMovementFinished(); });
}

void MovingEnemy::Walking(const glm::vec3& point) {
  gait(animWalkingParameterId);
  currentTween = engine::tween::move(node(), point, secondsTo(point, walkingSpeed)).onComplete([this] { OnMovementFinished(); });
}

void MovingEnemy::Jump(const glm::vec3& point, float jumpHeight) {
  gait(animJumpParameterId);
  engine::Sequence jump = engine::tween::sequence(engine());
  jump.append(engine::tween::jump(node(), point, jumpHeight, 1, secondsTo(point, runningSpeed)));
  jump.onComplete([this] { OnJumpFinished(); });
  currentTween = jump;
}

void MovingEnemy::LookTo(engine::Node& point, float) { engine::tween::lookAt(node(), point.position(), LOOK_SECONDS); }

void MovingEnemy::OnMovementFinished() {
  pathFinished = true;
  ++currentWaypointNumber;
  Idle();
  ProcessNextPosition();
}

void MovingEnemy::OnJumpFinished() { OnMovementFinished(); }

void MovingEnemy::ProcessNextPosition() {
  if (!inProcessing) return;
  const int i = currentWaypointNumber;
  const int n = static_cast<int>(waypoints.size());
  // A waypoint gone with its level ends the path as surely as running out of them.
  if (i >= n - 1 || !waypoints[i].present() || !waypoints[i + 1].present()) {
    inProcessing = false;
    Idle();
    return;
  }
  Waypoint& from = *waypoints[i];
  engine::Node& to = waypoints[i + 1]->node();
  pathFinished = false;
  LookTo(to, 0);
  if (from.ActionType() == WaypointActionType::Jump)
    Jump(to.position(), from.JumpHeight());
  else if (from.MovementType() == MovementType::Walking)
    Walking(to.position());
  else
    Running(to.position());
}

void MovingEnemy::Kill() {
  StandardDeath();
  inProcessing = false;
  // The ragdoll hangs under the root: a segment left running would drag the corpse along with it.
  currentTween.kill(false);
}

void MovingEnemy::update() {
  SettleRule();
  if (inProcessing && target.present()) AttackStep();
}

void MovingEnemy::onDestroy() { currentTween.kill(false); }

}  // namespace Quorral
