// Character: the player's figure. It runs, walks and jumps between points with timed tweens, turns
// toward points, plays its animations, fades the lasso animation layer in and out while the lasso is
// busy, celebrates and dies. It carries the Lasso and switches it on and off with itself.
//
//   character->Setup(camera);                       // the lasso aims through this camera
//   character->Enable(true);                        // switched on: the lasso takes presses
//   character->OnMovementFinished.subscribe(this, &Handler::Character_OnMovementFinished);
//   character->Running(nextWaypoint);               // one call, one completion event
//
// Every movement stores its tween; Stop() and Kill() clear the whole tween library (every tween of
// the game ends). The enemy list given to EnableTargeting is shared, not copied: DisableTargeting
// empties the caller's list too.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "engine/anim/parameter_hash.h"
#include "engine/core/core.h"
#include "engine/tween/tween.h"
#include "game/base/jump_type.h"
#include "game/enemies/enemy.h"
#include "game/enemies/player_side.h"

namespace engine {
class Animator;
class Camera;
}  // namespace engine

namespace Quorral {

class Lasso;

// The enemies of one encounter, shared by whoever targets or frames them.
using EnemyList = std::vector<engine::Ref<Enemy>>;

class Character : public Prey {
public:
  engine::NamedEvent<"Character.OnMovementFinished"> OnMovementFinished;  // a run or walk reached its target
  engine::NamedEvent<"Character.OnJumpFinished"> OnJumpFinished;          // a jump landed
  engine::NamedEvent<"Character.OnKilled"> OnKilled;                      // once, when the character dies

  // Scene settings, wired by the builder.
  engine::Ref<engine::Animator> animator;
  engine::Ref<Quorral::Lasso> lasso;
  engine::Ref<engine::Node> targetForEnemies;  // what enemies aim at and walk toward
  engine::Ref<engine::Node> targetForCamera;   // what the camera follows
  float runningSpeed = 0;  // world units per second: runs and jumps
  float walkingSpeed = 0;  // world units per second: walks
  float fadingSpeed = 0;   // weight of animation layer 1 per second

  void Setup(engine::Camera* camera);
  void Enable(bool enabled);
  void Idle();
  void Running(const glm::vec3& target);
  void Walking(const glm::vec3& target);
  void Jump(const glm::vec3& target, JumpType jumpType, float jumpHeight);
  void LookTo(engine::Node& target);
  void RotateToTarget(const glm::vec3& target);
  void EnableTargeting(std::shared_ptr<EnemyList> targets);
  void SetTargetsEnemies(std::shared_ptr<EnemyList> enemies);
  void DisableTargeting();
  void Victory();
  void Kill() override;
  void Stop();

  bool Killed() const { return killed; }
  void SetKilled(bool value) { killed = value; }
  bool Locked() const { return locked; }
  void SetLocked(bool value) { locked = value; }
  Quorral::Lasso* Lasso() const { return lasso.get(); }
  engine::Node* TargetForEnemies() const { return targetForEnemies.get(); }
  engine::Node* TargetForCamera() const { return targetForCamera.get(); }

  // Read by tests and the trace.
  float LayersFadeValue() const { return layersFadeValue; }
  bool Jumping() const { return jumping; }
  const std::shared_ptr<EnemyList>& TargetsEnemies() const { return targetsEnemies; }
  engine::Node* TargetingObject() const { return targetingObject.get(); }

  void start() override;
  void update() override;
  void onDestroy() override;
  void onContactBegin(const engine::Collision& collision) override;

private:
  void Lasso_OnThrowing(bool value);
  void Lasso_OnRotating(bool value);
  float secondsTo(const glm::vec3& target, float speed) const;
  void moveTo(const glm::vec3& target, engine::ParameterId gait, float speed);
  // Idle, Running, Walking and NormalJump: `gait` true and the rest false; none true for nullopt.
  void setGait(std::optional<engine::ParameterId> gait);
  void setBool(engine::ParameterId id, bool value);
  void setLayerWeight(int layer, float weight);

  // Hashed at compile time, so a call made before start() already reaches the animator.
  engine::ParameterId animIdleParameterId = engine::parameterId("Idle");
  engine::ParameterId animRunningParameterId = engine::parameterId("Running");
  engine::ParameterId animWalkingParameterId = engine::parameterId("Walking");
  engine::ParameterId animNormalJumpParameterId = engine::parameterId("NormalJump");
  engine::ParameterId animCustomJumpParameterId = engine::parameterId("CustomJump");
  engine::ParameterId animJumpNumberParameterId = engine::parameterId("JumpNumber");
  engine::ParameterId animThrowParameterId = engine::parameterId("Throw");
  engine::ParameterId animRotatingParameterId = engine::parameterId("Rotating");
  engine::ParameterId animFinishNumberParameterId = engine::parameterId("FinishNumber");
  engine::ParameterId animFinishParameterId = engine::parameterId("Finish");
  engine::ParameterId animKillParameterId = engine::parameterId("Kill");
  std::shared_ptr<EnemyList> targetsEnemies = std::make_shared<EnemyList>();
  engine::Ref<engine::Node> targetingObject;
  bool fadeInThrowing = false;
  bool fadeInWaiting = false;
  bool jumping = false;
  float layersFadeValue = 0;
  engine::Tween currentTween;
  bool killed = false;
  bool locked = false;
};

}  // namespace Quorral
