// MovingEnemy: the walker. Once armed it follows a path of its own, waypoint by waypoint, each segment
// run, walked or jumped as the waypoint where it starts says, moved by a tween of its node; at the end
// of the path it stands idle. A touch of its trigger kills the character, armed or not. Stop() only
// shows the idle pose: the path goes on. A kill ends the segment under way where the figure falls.
#pragma once

#include <vector>

#include "engine/tween/tween.h"
#include "game/enemies/melee_enemy.h"

namespace Quorral {

class Waypoint;

class MovingEnemy : public MeleeEnemy {
public:
  MovingEnemy() : MeleeEnemy(EnemyKind::Walker) {}
  // Scene settings (runningSpeed also paces its jumps).
  std::vector<engine::Ref<Waypoint>> waypoints;  // its own path

  void Setup(engine::Node* target) override;
  void Stop() override;
  void Kill() override;
  void Idle() override;
  void Running(const glm::vec3& target);
  void Walking(const glm::vec3& target);
  void Jump(const glm::vec3& target, float jumpHeight);
  void LookTo(engine::Node& target, float duration);
  void OnMovementFinished();
  void OnJumpFinished();
  void ProcessNextPosition();

  bool PathFinished() const { return pathFinished; }
  int CurrentWaypointNumber() const { return currentWaypointNumber; }

  void update() override;
  void onDestroy() override;

private:
  void gait(engine::ParameterId on);
  float secondsTo(const glm::vec3& point, float speed) const;

  engine::ParameterId animJumpParameterId = engine::parameterId("Jump");
  engine::Tween currentTween;
  int currentWaypointNumber = 0;
  bool pathFinished = true;
};

}  // namespace Quorral
