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
// OnRotating(false) then OnThrowing(false). The phase is one value, so flight, return and swing can
// never hold together; Throwing(), Attracting() and Rotating() read it.
//
// The flying loop's catching volume is swept along the loop's path each frame: what a press catches
// does not depend on the display rate or on where the physics steps fall.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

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

enum class LassoPhase { Ready, Flight, Return, Swing };

// The lasso's scene settings that are numbers: set as one, from the hero's archetype.
struct LassoTuning {
  float maxThrowDistance = 0;            // world units: horizontal length of every throw
  float throwingSpeed = 0;               // flight progress per second
  float attractionSpeed = 0;             // return progress per second
  float enemyRotatingSpeed = 0;          // degrees per second
  float dynamicObjectRotatingSpeed = 0;  // degrees per second
  float throwObjectForce = 50;           // world units per second given to a hurled body, enemy or prop
  std::uint32_t hitLayers = 0;           // layer mask of the aiming ray
};

class Lasso : public engine::Component {
public:
  engine::NamedEvent<"Lasso.OnThrowing", bool> OnThrowing;  // true: a throw starts; false: an empty loop is back, or a drop
  engine::NamedEvent<"Lasso.OnRotating", bool> OnRotating;  // true: a caught body starts to swing; false: release or drop
  // For those who watch play (the trace): a press taken (screen pixel, aimed world point), a body
  // caught (its node: the enemy's figure or the prop, and where the loop met it), a body hurled (its
  // node and the unit direction).
  engine::NamedEvent<"Lasso.Pressed", const glm::vec2&, const glm::vec3&> OnPressed;
  engine::NamedEvent<"Lasso.Caught", engine::Node&, const glm::vec3&> OnCaught;
  engine::NamedEvent<"Lasso.Released", engine::Node&, const glm::vec3&> OnReleased;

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
  LassoTuning tuning;

  void Setup(engine::Camera* camera);
  void Enable(bool enabled);
  void ForceThrowing();  // the drop of Enable(false), without locking
  void Throw(const glm::vec3& targetPoint);
  bool Locked() const { return locked; }
  void SetLocked(bool value) { locked = value; }

  // The capture handler, subscribed to the receiver's OnEnter.
  void LassoReceiver_OnEnter(engine::Collider& collider);

  // The names of the scene settings the lasso needs that are not present (empty when it is fully
  // wired). The lasso looks once, at its first need, and one missing any takes no press and says
  // nothing: its builder asks this and reports.
  std::vector<std::string> MissingWiring() const;

  // Read by tests and the trace.
  LassoPhase Phase() const { return phase; }
  float LassoProgressValue() const { return lassoProgressValue; }
  bool Throwing() const { return phase == LassoPhase::Flight; }
  bool Attracting() const { return phase == LassoPhase::Return; }
  bool Rotating() const { return phase == LassoPhase::Swing; }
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
  bool wired();
  void handlePress();
  bool pointerOverUi() const;
  glm::vec3 targetPoint() const;
  void flightStep();
  void placeLoop(const glm::vec3& at);
  void catchOnTheWay(const glm::vec3& from, const glm::vec3& to);
  void returnStep();
  void swingStep();
  void releaseTest();
  void release();
  void drop();
  void scaleLoop(float to, float seconds);
  void showTrail(bool shown);
  void vibrate();
  void placeLoopEndAtHand();

  std::optional<bool> wiring;  // fully wired, once looked at
  LassoPhase phase = LassoPhase::Ready;
  float lassoProgressValue = 0;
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
