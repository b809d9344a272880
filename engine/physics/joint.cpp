#include "engine/physics/joint.h"

#include <cassert>

#include "engine/physics/physics_records.h"
#include "engine/physics/physics_world.h"

namespace engine {

Joint::Joint(JointKind kind) : kind_(kind), record_(std::make_unique<JointRecord>()) {}

Joint::~Joint() {
  // world_ is null until onAttach(), so an unattached joint has nothing to unregister.
  if (world_) world_->forget(this);
}

void Joint::onAttach() {
  world_ = &engine().system<PhysicsWorld>();
  world_->adopt(this);
}

void Joint::setConnectedBody(RigidBody* body) {
  // When get() is null but raw() is not, passing null still clears the reference and rebuilds.
  if (connected_.get() == body && (body || !connected_.raw())) return;
  connected_ = Ref<RigidBody>(body);
  rebuild();
}

void Joint::setAnchor(const glm::vec3& local) {
  anchor_ = local;
  rebuild();
}

void Joint::setAxis(const glm::vec3& local) {
  // Normalizing a zero vector would divide by zero.
  assert(glm::length(local) > 0 && "a joint axis has a direction");
  axis_ = glm::normalize(local);
  rebuild();
}

void Joint::setSecondaryAxis(const glm::vec3& local) {
  assert(glm::length(local) > 0 && "a joint axis has a direction");
  secondaryAxis_ = glm::normalize(local);
  rebuild();
}

void Joint::setAutoConfigureConnectedAnchor(bool on) {
  autoConnected_ = on;
  rebuild();
}

void Joint::setConnectedAnchor(const glm::vec3& local) {
  connectedAnchor_ = local;
  rebuild();
}

void Joint::setEnableCollision(bool on) {
  enableCollision_ = on;
  rebuild();
}

void Joint::setSolverIterations(int passes) {
  assert(passes >= 0 && "solver passes are counted from zero");
  solverIterations_ = passes;
  rebuild();
}

void Joint::rebuild() {
  record_->dirty = true;
  record_->keepFrameB = false;  // a captured frame belongs to the settings it was taken with
}

float Joint::anchorGap() const {
  const JointRecord& jr = *record_;
  if (!jr.constraint) return 0.0f;
  // Each anchor is kept in its body's frame, so both go to world space before subtracting.
  const btVector3 a = jr.constraint->getRigidBodyA().getWorldTransform() * jr.anchorOnA;
  const btVector3 b = jr.constraint->getRigidBodyB().getWorldTransform() * jr.anchorOnB;
  return static_cast<float>((a - b).length());
}

float HingeJoint::angle() const {
  auto* hinge = static_cast<btHingeConstraint*>(record().constraint.get());  // a hinge joint builds a hinge
  return hinge ? glm::degrees(static_cast<float>(hinge->getHingeAngle())) : 0.0f;
}

}  // namespace engine
