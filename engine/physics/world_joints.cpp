// Joints: Bullet constraints built by each joint's kind, rebuilt when their bodies change, and the
// configurable joint's bounded pull.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

#include "engine/physics/world_record.h"

namespace engine {

namespace {

constexpr float kHoldErp = 0.8f;  // share of a configurable joint's error corrected per step
// Metres per second at which a configurable joint closes a gap between its anchors, so a body held
// far from its anchor is reeled in instead of flung; and, held on a rope end that moves by jumps,
// follows the lasso's 15 m/s swing within a body's length.
constexpr float kPullSpeed = 20.0f;

// A joint frame in a node's local space: origin at the anchor, X along axis, Y along the secondary axis.
btTransform jointFrame(const Joint& j) {
  const glm::vec3 scale = j.node().lossyScale();
  glm::vec3 x = glm::normalize(j.axis());
  glm::vec3 y = j.secondaryAxis() - x * glm::dot(j.secondaryAxis(), x);
  if (glm::length(y) < 1e-4f) y = std::abs(x.y) < 0.9f ? glm::vec3(0, 1, 0) - x * x.y : glm::vec3(1, 0, 0) - x * x.x;
  y = glm::normalize(y);
  const glm::vec3 z = glm::cross(x, y);
  const btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
  return btTransform(basis, toBt(j.anchor() * scale));
}

btScalar motionLimit(JointMotion m, float limit, bool& free) {
  free = m == JointMotion::Free;
  return m == JointMotion::Limited ? limit : 0;
}

}  // namespace

void WorldRecord::dropJointsOf(RigidBody* rb) {
  // In the joints' creation order: Bullet's list of constraints, which the solver takes in order,
  // comes out the same whatever order they were built in.
  std::vector<Joint*> built = rb->record_->joints;
  std::sort(built.begin(), built.end(), [](Joint* x, Joint* y) { return x->record_->slot < y->record_->slot; });
  for (Joint* j : built) dropConstraint(j);
}

void WorldRecord::dropConstraint(Joint* j) {
  JointRecord& jr = *j->record_;
  if (!jr.constraint) return;
  world.removeConstraint(jr.constraint.get());
  jr.constraint.reset();
  for (RigidBody* rb : {jr.builtA, jr.builtB})
    if (rb) std::erase(rb->record_->joints, j);
  jr.builtA = jr.builtB = nullptr;
}

void Joint::captureConnectedFrame() {
  JointRecord& jr = *record_;
  RigidBody* b = connectedBody();
  if (!b) return;
  jr.frameInNodeB = nodePose(b->node()).inverse() * (nodePose(node()) * jointFrame(*this));
  jr.keepFrameB = true;
}

void WorldRecord::limitPulls(float dt) {
  if (dt <= 0) return;
  for (Joint* j : joints.all) {
    JointRecord& jr = *j->record_;
    if (!jr.constraint || !jr.pullLimited) continue;
    auto& six = static_cast<btGeneric6DofSpring2Constraint&>(*jr.constraint);
    six.calculateTransforms();
    const float gap = (six.getCalculatedTransformA().getOrigin() - six.getCalculatedTransformB().getOrigin()).length();
    const float erp = gap * kHoldErp > kPullSpeed * dt ? kPullSpeed * dt / gap : kHoldErp;
    for (int axis = 0; axis < 3; ++axis) six.setParam(BT_CONSTRAINT_STOP_ERP, erp, axis);
  }
}

void WorldRecord::syncJoints() {
  for (Joint* j : joints.all) {
    JointRecord& jr = *j->record_;
    if (structureChanged || !jr.own) jr.own = j->node().getComponent<RigidBody>();
    RigidBody* a = jr.own.get();
    RigidBody* b = j->connectedBody();
    if (!a && !jr.warned) {
      std::fprintf(stderr, "quorral: joint on node '%s' has no rigid body on its node; it holds nothing\n",
                   j->node().name().c_str());
      jr.warned = true;
    }
    const bool want = a && a->record_->inWorld && j->enabled() && !j->destroyPending() &&
                      (!b || (b != a && b->record_->inWorld));
    if (jr.constraint) {
      const bool stale = !want || jr.dirty || jr.builtA != a || jr.builtB != b ||
                         jr.versionA != a->record_->frameVersion || (b && jr.versionB != b->record_->frameVersion);
      if (!stale) continue;
      jr.keepFrameB = want && !jr.dirty && jr.builtA == a && jr.builtB == b && b;
      if (jr.builtA) jr.builtA->record_->body->activate(true);
      if (jr.builtB) jr.builtB->record_->body->activate(true);
      dropConstraint(j);
    }
    if (want) buildJoint(j, a, b);
    jr.dirty = false;
  }
}

void WorldRecord::buildJoint(Joint* j, RigidBody* a, RigidBody* b) {
  JointRecord& jr = *j->record_;
  BodyRecord& ra = *a->record_;
  btRigidBody& bodyA = *ra.body;
  const btTransform frameA = ra.offset.inverse() * jointFrame(*j);
  const btTransform world0 = bodyA.getWorldTransform() * frameA;
  btRigidBody& bodyB = b ? *b->record_->body : btTypedConstraint::getFixedBody();
  btTransform frameB;
  if (!b) {
    frameB = world0;
  } else if (jr.keepFrameB) {
    frameB = b->record_->offset.inverse() * jr.frameInNodeB;
  } else if (j->autoConnected_) {
    frameB = bodyB.getWorldTransform().inverse() * world0;
  } else {
    const btVector3 anchorWorld = toBt(b->node().transformPoint(j->connectedAnchor_));
    frameB = bodyB.getWorldTransform().inverse() * btTransform(world0.getBasis(), anchorWorld);
  }
  if (b) jr.frameInNodeB = b->record_->offset * frameB;
  jr.keepFrameB = false;
  jr.anchorOnA = frameA.getOrigin();
  jr.anchorOnB = frameB.getOrigin();

  std::unique_ptr<btTypedConstraint> c;
  jr.pullLimited = j->kind() == JointKind::Configurable;
  switch (j->kind()) {
  case JointKind::Configurable: {
    const auto* cfg = static_cast<const ConfigurableJoint*>(j);
    auto six = std::make_unique<btGeneric6DofSpring2Constraint>(bodyA, bodyB, frameA, frameB, RO_XYZ);
    const auto& m = cfg->motions();
    const JointMotion linear[3] = {m.x, m.y, m.z};
    const JointMotion angular[3] = {m.angularX, m.angularY, m.angularZ};
    const btScalar angle = glm::radians(cfg->angularLimit());
    for (int i = 0; i < 3; ++i) {
      bool free = false;
      const btScalar l = motionLimit(linear[i], cfg->linearLimit(), free);
      six->setLimit(i, free ? 1 : -l, free ? -1 : l);
      const btScalar r = motionLimit(angular[i], angle, free);
      six->setLimit(3 + i, free ? 1 : -r, free ? -1 : r);
    }
    // A held body must not trail its anchor: correct most of the drift in one step.
    for (int axis = 0; axis < 6; ++axis) {
      six->setParam(BT_CONSTRAINT_STOP_ERP, kHoldErp, axis);
      six->setParam(BT_CONSTRAINT_STOP_CFM, 0, axis);
    }
    c = std::move(six);
    break;
  }
  case JointKind::Fixed:
    c = std::make_unique<btFixedConstraint>(bodyA, bodyB, frameA, frameB);
    break;
  case JointKind::ConeTwist: {
    const auto* cone = static_cast<const ConeTwistJoint*>(j);
    auto ct = std::make_unique<btConeTwistConstraint>(bodyA, bodyB, frameA, frameB);
    ct->setLimit(glm::radians(cone->swingSpan1()), glm::radians(cone->swingSpan2()), glm::radians(cone->twistSpan()));
    c = std::move(ct);
    break;
  }
  case JointKind::Hinge: {
    const auto* hinge = static_cast<const HingeJoint*>(j);
    // Bullet turns hinges about the frame's Z axis: rotate our X-axis frame so that X lands on Z.
    const btMatrix3x3 xToZ(0, 0, 1, 1, 0, 0, 0, 1, 0);
    const btTransform spin(xToZ, btVector3(0, 0, 0));
    auto h = std::make_unique<btHingeConstraint>(bodyA, bodyB, frameA * spin, frameB * spin, false);
    if (hinge->useLimits()) h->setLimit(glm::radians(hinge->lowerLimit()), glm::radians(hinge->upperLimit()));
    c = std::move(h);
    break;
  }
  }
  assert(c && "every joint kind builds a constraint");
  if (j->solverIterations_ > 0) c->setOverrideNumSolverIterations(j->solverIterations_);
  world.addConstraint(c.get(), !j->enableCollision_);
  bodyA.activate(true);
  if (b) bodyB.activate(true);
  jr.constraint = std::move(c);
  jr.builtA = a;
  jr.builtB = b;
  ra.joints.push_back(j);
  if (b) b->record_->joints.push_back(j);
  jr.versionA = ra.frameVersion;
  jr.versionB = b ? b->record_->frameVersion : 0;
}

}  // namespace engine
