// RigidBody: makes its node a simulated body. The colliders on the node and on descendants without a
// body of their own make up its shape; the node and the body stay in step both ways (moving the node,
// or a parent of it, moves the body at the next physics step; each step writes the simulated pose
// back to the node).
//
//   auto* rb = node->addComponent<engine::RigidBody>();
//   rb->setMass(2);
//   rb->addForce(glm::vec3(0, 0, -50), engine::ForceMode::Impulse);
//
// Kinematic bodies are moved by game code (node placement or movePosition()) and push dynamic ones.
// A dynamic body that has been still for a while sleeps until something touches, moves or wakes it.
// For drawing, renderPose(fraction) blends the last two simulated poses; game logic reads the node.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "engine/core/component.h"

namespace engine {

class PhysicsWorld;
struct BodyRecord;

enum class ForceMode {
  Force,           // newtons, spread over one step
  Impulse,         // newton seconds: an instant change of momentum
  VelocityChange,  // metres per second, whatever the mass
  Acceleration,    // metres per second squared, spread over one step, whatever the mass
};

// Continuous is Bullet's own: each step sweeps a fast body's core sphere along its motion, stops it
// at the first thing in the way and adds a contact predicted ahead of it, so a fast body neither
// tunnels nor stops short.
enum class CollisionDetection {
  Discrete,    // cheapest; fast thin objects may tunnel
  Continuous,  // swept and predicted: fast bodies do not pass through walls
};

struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1, 0, 0, 0};
};

class RigidBody final : public Component {
public:
  RigidBody();
  ~RigidBody() override;
  void onAttach() override;

  float mass() const { return mass_; }
  void setMass(float kilograms);
  float drag() const { return drag_; }
  void setDrag(float perSecond);  // linear damping, 0 = none
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float perSecond);
  bool isKinematic() const { return kinematic_; }
  void setKinematic(bool kinematic);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool use);
  CollisionDetection collisionDetection() const { return detection_; }
  void setCollisionDetection(CollisionDetection mode);
  // Turns about the vertical axis only: no contact or torque tips it over (a figure's living body
  // moved by physics). Its angular velocity as set is kept.
  bool keepsUpright() const { return upright_; }
  void setKeepUpright(bool upright);

  glm::vec3 velocity() const;  // metres per second
  void setVelocity(const glm::vec3& v);
  glm::vec3 angularVelocity() const;  // radians per second, world axes
  void setAngularVelocity(const glm::vec3& w);
  float speed() const { return glm::length(velocity()); }
  void addForce(const glm::vec3& f, ForceMode mode = ForceMode::Force);
  void addTorque(const glm::vec3& t, ForceMode mode = ForceMode::Force);

  // Kinematic and moving by jumps: placed where its node is at each step without the speed of getting
  // there, so it pushes nothing; what it holds by a configurable joint is reeled after it (at most
  // 20 m/s) instead of being whipped along at its speed. For a rope's end swung round a ragdoll.
  bool movesByJumps() const { return movesByJumps_; }
  void setMovesByJumps(bool jumps) { movesByJumps_ = jumps; }

  // Kinematic: reaches the pose at the next step, pushing what is in the way, with the velocity that
  // takes. Dynamic: placed there at the next step (a teleport that keeps its velocity).
  void movePosition(const glm::vec3& position);
  void moveRotation(const glm::quat& rotation);

  // The simulated pose after the last step (the node shows the same unless game code moved it since).
  Pose pose() const;
  // The pose to draw at `fraction` (0..1) of the way from the previous step to the last one; pass
  // the engine's fixedStepFraction().
  Pose renderPose(float fraction) const;

  // Physics steps per world step this body asks for while awake (1..8, 1 by default). A body swung
  // hard on joints (a ragdoll whirled on a rope) comes apart at its joints at the world's 50 Hz; while
  // any awake body asks for more, the whole world steps that many times finer.
  int substeps() const { return substeps_; }
  void setSubsteps(int perStep);

  bool isSleeping() const;
  void wakeUp();
  void sleep();

  PhysicsWorld& world() const { return *world_; }

private:
  friend class PhysicsWorld;
  friend struct WorldRecord;
  PhysicsWorld* world_ = nullptr;  // set once attached to a node
  std::unique_ptr<BodyRecord> record_;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool kinematic_ = false;
  bool useGravity_ = true;
  int substeps_ = 1;
  bool movesByJumps_ = false;
  bool upright_ = false;
  CollisionDetection detection_ = CollisionDetection::Discrete;
};

}  // namespace engine
