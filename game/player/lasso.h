// Lasso: turns a press on the game view into a throw, flies the loop out and back, catches an enemy
// or a prop with its receiver, swings the held body around a pivot and hurls it toward the next
// press as soon as the pivot faces it.
//
//   lasso->Setup(camera);     // aiming rays go through this camera
//   lasso->Enable(true);      // takes presses; Enable(false) drops whatever is held and locks it
//   lasso->OnRotating.subscribe(this, &Controller::Lasso_OnRotating);
//
// The rope is four bones: body, hand, loop end and loop (scaled up while the loop is out). Phases:
// ready -> flight (press) -> return (end of flight, or a catch) -> ready (empty) or swing (held) ->
// ready (release); a drop (Enable(false), ForceThrowing()) goes to ready from any phase and reports
// OnRotating(false) then OnThrowing(false). At most one of throwing, attracting, rotating holds.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>

#include "engine/core/core.h"

namespace engine {
class Camera;
class Collider;
class ConfigurableJoint;
class RigidBody;
class TrailRenderer;
}  // namespace engine

namespace Quorral {

class Enemy;
class LassoReceiver;
class LassoDestroyer;

class Lasso : public engine::Component {
public:
  engine::Event<bool> OnThrowing;  // true: a throw starts; false: an empty loop is back, or a drop
  engine::Event<bool> OnRotating;  // true: a caught body starts to swing; false: release or drop

  // Scene settings, wired by the builder.
  engine::Ref<LassoReceiver> lassoReceiver;
  engine::Ref<engine::ConfigurableJoint> joint;  // on the loop object: holds the caught body
  engine::Ref<engine::Node> firstLassoBone;      // rope bone on the body
  engine::Ref<engine::Node> secondLassoBone;     // rope bone on the hand; origin of the aim
  engine::Ref<engine::Node> thirdLassoBone;      // the loop end
  engine::Ref<engine::Node> fourLassoBone;       // the loop: scale 1 while out, 0 otherwise
  engine::Ref<engine::Node> bodyTransform;
  engine::Ref<engine::Node> handTransform;
  engine::Ref<engine::Node> rotatorTransform;            // pivot that spins during the swing
  engine::Ref<engine::Node> rotatorThrowTransform;       // orientation of the pivot for throwing
  engine::Ref<engine::Node> rotatorAttractionTransform;  // orientation of the pivot for pulling in
  engine::Ref<engine::Node> firstLassoPointTransform;    // swing point, carried by the pivot
  engine::Ref<engine::Node> secondLassoObjectTransform;  // the flying loop object
  engine::Ref<engine::Node> tempTransform;               // scratch: aim points to orientations
  engine::Ref<LassoDestroyer> lassoDestroyer;
  engine::Ref<engine::TrailRenderer> trailRenderer;
  float maxThrowDistance = 0;            // world units: horizontal length of every throw
  float throwingSpeed = 0;               // flight progress per second
  float attractionSpeed = 0;             // return progress per second
  float enemyRotatingSpeed = 0;          // degrees per second
  float dynamicObjectRotatingSpeed = 0;  // degrees per second
  float throwObjectForce = 50;           // velocity of a hurled enemy, impulse on a hurled prop
  std::uint32_t hitLayers = 0;           // layer mask of the aiming ray

  void Setup(engine::Camera* camera);
  void Enable(bool enabled);
  void ForceThrowing();  // the drop of Enable(false), without locking
  void Throw(const glm::vec3& targetPoint);
  bool Locked() const { return locked; }
  void SetLocked(bool value) { locked = value; }

  // The capture handler, subscribed to the receiver's OnEnter.
  void LassoReceiver_OnEnter(engine::Collider& collider);

  // Read by tests and the trace.
  float LassoProgressValue() const { return lassoProgressValue; }
  bool Throwing() const { return throwing; }
  bool Attracting() const { return attracting; }
  bool Rotating() const { return rotating; }
  bool Attracted() const { return attracted; }
  bool WaitingThrowAttractedObject() const { return waitingThrowAttractedObject; }
  engine::Collider* AttractedCollider() const { return attractedCollider.get(); }
  engine::RigidBody* AttractedRigidbody() const { return attractedRigidbody.get(); }
  Quorral::Enemy* HeldOrTouchedEnemy() const { return enemy.get(); }
  const glm::vec3& TargetPosition() const { return targetPosition; }
  const glm::vec3& HitPoint() const { return hitPoint; }
  const glm::vec3& ThrowDirection() const { return throwDirection; }

  void start() override;
  void update() override;

private:
  void handlePress();
  bool pointerOverUi() const;
  glm::vec3 targetPoint();
  void flightStep();
  void returnStep();
  void swingStep();
  void releaseTest();
  void release();
  void drop();
  void scaleLoop(float to, float seconds);
  void showTrail(bool shown);
  void vibrate();
  void placeLoopEndAtHand();

  float lassoProgressValue = 0;
  bool throwing = false;
  bool attracting = false;
  bool rotating = false;
  bool attracted = false;
  bool waitingThrowAttractedObject = false;
  engine::Ref<engine::Collider> attractedCollider;
  engine::Ref<engine::Camera> camera;
  engine::Ref<Quorral::Enemy> enemy;
  glm::vec3 targetPosition{0};
  glm::vec3 hitPoint{0};
  glm::vec3 throwDirection{0};
  engine::Ref<engine::RigidBody> attractedRigidbody;
  bool locked = false;
};

}  // namespace Quorral
