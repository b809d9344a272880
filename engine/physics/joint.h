// Joints: constraints between the rigid body on the joint's node and a connected body (or the world
// when there is none). Each kind lives on a node that has a RigidBody.
//
//   auto* j = handNode->addComponent<engine::ConfigurableJoint>();
//   j->setConnectedBody(enemyBody);   // held: linear motion locked, rotation free
//   j->setConnectedBody(nullptr);     // let go
//
// The joint frame sits at anchor() in the node's local space, its X axis along axis() and its Y axis
// along secondaryAxis() (made square to axis()). With autoConfigureConnectedAnchor (the default),
// the frame on the connected side is taken where the two bodies are when the joint is built, so
// connecting never snaps; otherwise connectedAnchor() places it in the connected body's local space
// and the bodies are pulled together. Changes take effect at the next physics step.
#pragma once

#include <glm/glm.hpp>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class PhysicsWorld;
class RigidBody;
struct JointRecord;

// What a joint builds in the simulation; each kind below names itself.
enum class JointKind { Configurable, Fixed, ConeTwist, Hinge };

class Joint : public Component {
public:
  explicit Joint(JointKind kind);
  ~Joint() override;
  void onAttach() override;

  RigidBody* connectedBody() const { return connected_.get(); }
  void setConnectedBody(RigidBody* body);  // none: fixed to the world where it is
  glm::vec3 anchor() const { return anchor_; }
  void setAnchor(const glm::vec3& local);  // metres, node-local
  glm::vec3 axis() const { return axis_; }
  void setAxis(const glm::vec3& local);
  glm::vec3 secondaryAxis() const { return secondaryAxis_; }
  void setSecondaryAxis(const glm::vec3& local);
  bool autoConfigureConnectedAnchor() const { return autoConnected_; }
  void setAutoConfigureConnectedAnchor(bool on);
  glm::vec3 connectedAnchor() const { return connectedAnchor_; }
  void setConnectedAnchor(const glm::vec3& local);  // metres, in the connected body's node space
  bool enableCollision() const { return enableCollision_; }
  void setEnableCollision(bool on);  // whether the two joined bodies collide with each other
  int solverIterations() const { return solverIterations_; }
  // Solver passes over this joint per step; 0 takes the world's (10). Long chains under load (a
  // ragdoll's limbs) need more to hold their limits; contacts keep the world's count.
  void setSolverIterations(int passes);
  // Takes the connected side's frame from where the two nodes are now instead of where they are when
  // the joint is built at the next step: a figure joined in its rest pose and then animated (or
  // placed) before it is stepped keeps the rest pose as the joint's neutral. Call it last: any later
  // change of the joint's settings drops it.
  void captureConnectedFrame();

  PhysicsWorld& world() const { return *world_; }
  JointKind kind() const { return kind_; }

  // Metres between the joint's point on its own body and on the connected one (or the world) after
  // the last step: how far the solver let the joint come apart. 0 while not in the simulation.
  float anchorGap() const;

protected:
  void rebuild();  // settings changed: the constraint is made again at the next step
  const JointRecord& record() const { return *record_; }

private:
  friend class PhysicsWorld;
  friend struct WorldRecord;
  PhysicsWorld* world_ = nullptr;  // set once attached to a node
  JointKind kind_;
  std::unique_ptr<JointRecord> record_;
  Ref<RigidBody> connected_;
  glm::vec3 anchor_{0.0f};
  glm::vec3 axis_{1, 0, 0};
  glm::vec3 secondaryAxis_{0, 1, 0};
  glm::vec3 connectedAnchor_{0.0f};
  bool autoConnected_ = true;
  bool enableCollision_ = false;
  int solverIterations_ = 0;
};

enum class JointMotion { Locked, Limited, Free };

// Six degrees of freedom, each locked, limited or free, along and around the joint frame's axes.
// A gap between the two anchors (a body connected away from where it is held) closes at no more
// than 20 m/s, so the body is reeled in rather than thrown.
class ConfigurableJoint final : public Joint {
public:
  ConfigurableJoint() : Joint(JointKind::Configurable) {}
  struct Motions {
    JointMotion x = JointMotion::Locked, y = JointMotion::Locked, z = JointMotion::Locked;
    JointMotion angularX = JointMotion::Free, angularY = JointMotion::Free, angularZ = JointMotion::Free;
  };
  const Motions& motions() const { return motions_; }
  void setMotions(const Motions& m) { motions_ = m; rebuild(); }
  float linearLimit() const { return linearLimit_; }
  void setLinearLimit(float metres) { linearLimit_ = metres; rebuild(); }  // for Limited linear axes
  float angularLimit() const { return angularLimit_; }
  void setAngularLimit(float degrees) { angularLimit_ = degrees; rebuild(); }  // +- for Limited angular axes

private:
  Motions motions_{};
  float linearLimit_ = 0.0f;    // metres either way
  float angularLimit_ = 45.0f;  // degrees either way
};

// Holds the two bodies in their relative pose.
class FixedJoint final : public Joint {
public:
  FixedJoint() : Joint(JointKind::Fixed) {}
};

// A ball joint with a cone: swing of the joint's X axis within swingSpan1 (around the frame's Z
// axis) and swingSpan2 (around its Y axis), twist about X within +- twistSpan. For hips, shoulders,
// neck and spine.
class ConeTwistJoint final : public Joint {
public:
  ConeTwistJoint() : Joint(JointKind::ConeTwist) {}
  float swingSpan1() const { return swing1_; }
  float swingSpan2() const { return swing2_; }
  float twistSpan() const { return twist_; }
  void setLimits(float swingSpan1Degrees, float swingSpan2Degrees, float twistSpanDegrees) {
    swing1_ = swingSpan1Degrees; swing2_ = swingSpan2Degrees; twist_ = twistSpanDegrees; rebuild();
  }

private:
  float swing1_ = 45.0f;  // degrees
  float swing2_ = 45.0f;  // degrees
  float twist_ = 20.0f;   // degrees either way
};

// Rotation about axis() only, optionally between two angles. For knees and elbows.
class HingeJoint final : public Joint {
public:
  HingeJoint() : Joint(JointKind::Hinge) {}
  bool useLimits() const { return useLimits_; }
  float lowerLimit() const { return lower_; }
  float upperLimit() const { return upper_; }
  void setLimits(float lowerDegrees, float upperDegrees) { lower_ = lowerDegrees; upper_ = upperDegrees; useLimits_ = true; rebuild(); }
  void clearLimits() { useLimits_ = false; rebuild(); }
  float angle() const;  // degrees from the pose the joint was built (or captured) in

private:
  bool useLimits_ = false;
  float lower_ = -90.0f;  // degrees
  float upper_ = 90.0f;   // degrees
};

}  // namespace engine
