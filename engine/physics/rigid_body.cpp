#include "engine/physics/rigid_body.h"

#include <cassert>

#include "engine/physics/physics_records.h"
#include "engine/physics/physics_world.h"

namespace engine {

RigidBody::RigidBody() : record_(std::make_unique<BodyRecord>()) {
  // Bullet keeps only a raw pointer to the shape, so the record owns it.
  record_->emptyShape = std::make_unique<btEmptyShape>();
  // The nonzero inertia lets a torque impulse turn the body even before its real mass properties
  // are set.
  btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, record_->emptyShape.get(), btVector3(0.1f, 0.1f, 0.1f));
  record_->body = std::make_unique<btRigidBody>(info);
}

RigidBody::~RigidBody() {
  if (world_) world_->forget(this);
}

void RigidBody::onAttach() {
  world_ = &engine().system<PhysicsWorld>();
  world_->adopt(this);
}

void RigidBody::setMass(float kilograms) {
  assert(kilograms > 0 && "a body's mass is positive");
  // An unchanged value returns early and spares the body a reconfiguration.
  if (kilograms == mass_) return;
  mass_ = kilograms;
  record_->configDirty = true;
}

void RigidBody::setDrag(float perSecond) {
  drag_ = perSecond;
  record_->configDirty = true;
}

void RigidBody::setAngularDrag(float perSecond) {
  angularDrag_ = perSecond;
  record_->configDirty = true;
}

void RigidBody::setKinematic(bool kinematic) {
  if (kinematic == kinematic_) return;
  record_->settleMotion();  // a body let go leaves with the motion it had
  kinematic_ = kinematic;
  record_->configDirty = true;
}

void RigidBody::setUseGravity(bool use) {
  if (use == useGravity_) return;
  useGravity_ = use;
  record_->configDirty = true;
}

void RigidBody::setKeepUpright(bool upright) {
  if (upright == upright_) return;
  upright_ = upright;
  record_->configDirty = true;
}

void RigidBody::setCollisionDetection(CollisionDetection mode) {
  if (mode == detection_) return;
  detection_ = mode;
  record_->configDirty = true;
}

glm::vec3 RigidBody::velocity() const {
  record_->settleMotion();
  return toGlm(record_->body->getLinearVelocity());
}

void RigidBody::setVelocity(const glm::vec3& v) {
  record_->settleMotion();
  record_->body->setLinearVelocity(toBt(v));
  if (!v.x && !v.y && !v.z) return;  // stopping a sleeper keeps it asleep
  record_->body->activate(true);
}

glm::vec3 RigidBody::angularVelocity() const {
  record_->settleMotion();
  return toGlm(record_->body->getAngularVelocity());
}

void RigidBody::setAngularVelocity(const glm::vec3& w) {
  record_->settleMotion();
  record_->body->setAngularVelocity(toBt(w));
  if (!w.x && !w.y && !w.z) return;
  record_->body->activate(true);
}

void RigidBody::addForce(const glm::vec3& f, ForceMode mode) {
  // Kinematic bodies ignore forces in every mode.
  if (kinematic_) return;
  btRigidBody& b = *record_->body;
  switch (mode) {
    case ForceMode::Force: record_->accumulatedForce += f; break;
    // Turned into newtons with the mass at the time of the call: 3 m/s² on 2 kg adds 6 N.
    case ForceMode::Acceleration: record_->accumulatedForce += f * mass_; break;
    // The component's mass is the truth even before the body has been set up for a step.
    case ForceMode::Impulse: b.setLinearVelocity(b.getLinearVelocity() + toBt(f / mass_)); break;
    case ForceMode::VelocityChange: b.setLinearVelocity(b.getLinearVelocity() + toBt(f)); break;
  }
  // Wakes a sleeping body, which Bullet would otherwise not move.
  b.activate(true);
}

void RigidBody::addTorque(const glm::vec3& t, ForceMode mode) {
  if (kinematic_) return;
  btRigidBody& b = *record_->body;
  switch (mode) {
    case ForceMode::Force: record_->accumulatedTorque += t; break;
    case ForceMode::Acceleration: record_->accumulatedTorque += t * mass_; break;
    // Goes through Bullet's inertia, whereas a linear impulse divides by mass_ directly.
    case ForceMode::Impulse: b.applyTorqueImpulse(toBt(t)); break;
    case ForceMode::VelocityChange: b.setAngularVelocity(b.getAngularVelocity() + toBt(t)); break;
  }
  b.activate(true);
}

void RigidBody::movePosition(const glm::vec3& position) {
  // The first move call since the last target was used fills in the node's whole pose, so setting
  // only a position keeps the rotation. A second call replaces just its own half.
  if (!record_->hasMoveTarget) record_->moveTarget = {node().position(), node().rotation()};
  record_->moveTarget.position = position;
  record_->hasMoveTarget = true;
}

void RigidBody::moveRotation(const glm::quat& rotation) {
  if (!record_->hasMoveTarget) record_->moveTarget = {node().position(), node().rotation()};
  record_->moveTarget.rotation = glm::normalize(rotation);
  record_->hasMoveTarget = true;
}

Pose RigidBody::pose() const {
  // Outside the simulation there is no stepped pose yet, so the node's own is the answer.
  if (!record_->inWorld) return {node().position(), node().rotation()};
  return record_->current;
}

Pose RigidBody::renderPose(float fraction) const {
  if (!record_->inWorld) return pose();
  // Clamped so a fraction outside 0 to 1 cannot extrapolate past either step; 0.25 between x = 0
  // and x = 4 gives x = 1.
  const float t = glm::clamp(fraction, 0.0f, 1.0f);
  return {glm::mix(record_->previous.position, record_->current.position, t),
          glm::slerp(record_->previous.rotation, record_->current.rotation, t)};
}

void RigidBody::setSubsteps(int perStep) {
  assert(perStep >= 1 && perStep <= 8 && "a body asks for 1 to 8 steps per world step");
  // Must run before substeps_ is overwritten, since the world's count needs both values. Without a
  // world, adopt() counts the body later.
  if (world_) world_->substepsAsked(substeps_, perStep);
  substeps_ = perStep;
}

bool RigidBody::isSleeping() const { return record_->body->getActivationState() == ISLAND_SLEEPING; }

void RigidBody::wakeUp() { record_->body->activate(true); }

void RigidBody::sleep() {
  if (kinematic_) return;
  // Clears the velocities first, so the body does not carry on with old motion when woken.
  record_->body->setLinearVelocity(btVector3(0, 0, 0));
  record_->body->setAngularVelocity(btVector3(0, 0, 0));
  record_->body->setActivationState(ISLAND_SLEEPING);
}

}  // namespace engine
