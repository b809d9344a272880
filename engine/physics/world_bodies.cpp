// Bodies: joining and leaving the simulation, their settings and shapes, moves from the scene
// before a step, and the step's poses written back to the nodes (and drawn between steps).
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/physics/world_record.h"

namespace engine {

namespace {

// Metres per second: a kinematic body moved faster than this jumps instead of sweeping, so a jump
// throws nothing it holds or pushes.
constexpr float kJumpSpeed = 40.0f;

// Bullet's damping is a fraction lost per second; drag here slows by 1 / (1 + drag x step) per step.
float dampingFor(float drag, float step) {
  if (drag <= 0) return 0;
  return std::clamp(1.0f - std::pow(1.0f + drag * step, -1.0f / step), 0.0f, 1.0f);
}

struct KinematicMotion {
  btVector3 v{0, 0, 0}, w{0, 0, 0};
  btTransform before;  // one step back along the motion: Bullet derives the step's velocity from it
};

KinematicMotion motionOver(const btTransform& start, const btTransform& target, float dt, bool jump) {
  KinematicMotion m;
  if (!jump) btTransformUtil::calculateVelocity(start, target, dt, m.v, m.w);
  btTransformUtil::integrateTransform(start, -m.v, -m.w, dt, m.before);
  return m;
}

// A body sleeps once no point of it has moved faster than kSleepLinear for the sleep time: turning,
// a point at its bounding radius moves at that speed times the radius. A thin limb rolling about its
// length at 4 rad/s moves its surface at under 20 cm a second; Bullet's one angular threshold
// for all sizes keeps such a limb, and the pile it lies in, awake.
btScalar sleepAngularFor(const btRigidBody& b, const BodyRecord& r) {
  if (b.getCollisionShape() == r.emptyShape.get()) return kSleepAngular;
  btVector3 centre;
  btScalar radius = 0;
  b.getCollisionShape()->getBoundingSphere(centre, radius);
  radius += centre.length();
  return std::max(kSleepAngular, kSleepLinear / std::max(radius, btScalar(0.01)));
}

// Works out a pending motion and keeps its velocities on the record.
KinematicMotion takeMotion(BodyRecord& r) {
  r.motionPending = false;
  const KinematicMotion m = motionOver(r.kinematicStart, r.motionTarget, r.motionStep, r.motionJump);
  r.kinematicVelocity = m.v;
  r.kinematicSpin = m.w;
  r.stepVelocity = toGlm(m.v);
  return m;
}

}  // namespace

void BodyRecord::prepareMotion() {
  if (motionPending) body->setInterpolationWorldTransform(takeMotion(*this).before);
}

void BodyRecord::settleMotion() {
  if (!motionPending) return;
  const KinematicMotion m = takeMotion(*this);
  // What Bullet made of the step, as it does for every kinematic body.
  btVector3 v, w;
  btTransformUtil::calculateVelocity(m.before, kinematicStart, motionStep, v, w);
  body->setLinearVelocity(v);
  body->setAngularVelocity(w);
  body->setInterpolationLinearVelocity(v);
  body->setInterpolationAngularVelocity(w);
}

void WorldRecord::prepareMotionsFor(bool joinedToMovingOnly) {
  if (!joinedToMovingOnly) {
    for (RigidBody* rb : bodies.all) rb->record_->prepareMotion();
    return;
  }
  // A kinematic body holding a moving one by a joint: the solver uses its velocity.
  for (Joint* j : joints.all) {
    const JointRecord& jr = *j->record_;
    if (!jr.constraint || !jr.builtA || !jr.builtB) continue;
    if (!jr.builtB->kinematic_) jr.builtA->record_->prepareMotion();
    if (!jr.builtA->kinematic_) jr.builtB->record_->prepareMotion();
  }
}

void WorldRecord::syncBodyPresence() {
  for (RigidBody* rb : bodies.all) {
    BodyRecord& r = *rb->record_;
    r.chain = chainOf(rb->node(), nullptr);
    const bool want = r.chain.active && rb->enabled() && !rb->destroyPending();
    if (want && !r.inWorld) addBody(rb);
    else if (!want && r.inWorld) removeBody(rb);
  }
}

void WorldRecord::addBody(RigidBody* rb) {
  BodyRecord& r = *rb->record_;
  applyBodyConfig(rb);
  const btTransform t = nodePose(rb->node()) * r.offset;
  r.body->setWorldTransform(t);
  r.body->setInterpolationWorldTransform(t);
  r.kinematicTarget = t;
  r.current = r.previous = toPose(nodePose(rb->node()));
  r.signature = r.chain.signature;
  world.addRigidBody(r.body.get());
  r.inWorld = true;
  r.addedAtStep = stepCount;
  bodies.orderDirty = true;
}

void WorldRecord::removeBody(RigidBody* rb) {
  BodyRecord& r = *rb->record_;
  dropJointsOf(rb);
  world.removeRigidBody(r.body.get());
  r.inWorld = false;
  bodies.orderDirty = true;
}

void WorldRecord::applyBodyConfig(RigidBody* rb) {
  // Bullet files a body as moving or still when it is added: a change of kind takes it out and back.
  BodyRecord& r = *rb->record_;
  const bool readd = r.inWorld && r.body->isKinematicObject() != rb->kinematic_;
  if (readd) world.removeRigidBody(r.body.get());
  configureBody(rb);
  if (readd) world.addRigidBody(r.body.get());
}

void WorldRecord::configureBody(RigidBody* rb) {
  BodyRecord& r = *rb->record_;
  r.settleMotion();
  btRigidBody& b = *r.body;
  int flags = b.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (rb->kinematic_) {
    b.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    b.setMassProps(0, btVector3(0, 0, 0));
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    b.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    btVector3 inertia(0, 0, 0);
    btCollisionShape* shape = b.getCollisionShape();
    if (shape == r.emptyShape.get()) btSphereShape(0.1f).calculateLocalInertia(rb->mass_, inertia);
    else shape->calculateLocalInertia(rb->mass_, inertia);
    b.setMassProps(rb->mass_, inertia);
    if (b.getActivationState() == DISABLE_DEACTIVATION) b.forceActivationState(ACTIVE_TAG);
    b.activate(true);
  }
  b.setAngularFactor(rb->upright_ ? btVector3(0, 1, 0) : btVector3(1, 1, 1));
  b.updateInertiaTensor();
  b.setDamping(dampingFor(rb->drag_, owner.engine().time().baseFixedDeltaTime),
               dampingFor(rb->angularDrag_, owner.engine().time().baseFixedDeltaTime));
  if (rb->useGravity_ && !rb->kinematic_) {
    b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    b.setGravity(world.getGravity());
  } else {
    b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.setGravity(btVector3(0, 0, 0));
  }
  if (rb->detection_ == CollisionDetection::Discrete) {
    b.setCcdMotionThreshold(0);
  } else {
    btVector3 centre;
    btScalar radius = 0.1f;
    if (b.getCollisionShape() != r.emptyShape.get()) b.getCollisionShape()->getBoundingSphere(centre, radius);
    // Swept whenever a step moves it more than a fraction of its size.
    b.setCcdMotionThreshold(radius * 0.25f);
    b.setCcdSweptSphereRadius(radius * 0.5f);
  }
  b.setSleepingThresholds(kSleepLinear, sleepAngularFor(b, r));
  r.configDirty = false;
}

void WorldRecord::rebuildBodyShape(RigidBody* rb) {
  BodyRecord& r = *rb->record_;
  btRigidBody& b = *r.body;
  const bool wasIn = r.inWorld;
  if (wasIn) world.removeRigidBody(&b);
  std::size_t primitives = 0;
  r.tag.layers = r.tag.collidesWith = 0;
  for (Collider* c : r.solids) {
    primitives += c->record_->shapes.size();
    r.tag.layers |= layerBit(c->record_->layer);
    r.tag.collidesWith |= owner.layerCollisionMask(c->record_->layer);
  }
  btTransform offset = btTransform::getIdentity();
  r.compound.reset();
  r.tag.collider = nullptr;
  if (primitives == 0) {
    b.setCollisionShape(r.emptyShape.get());
  } else if (r.solids.size() == 1 && primitives == 1) {
    // One primitive: the Bullet body sits at its centre, as a hand-made body would.
    Collider* c = r.solids.front();
    offset = relativePose(c->node(), rb->node()) * c->record_->locals.front();
    b.setCollisionShape(c->record_->shapes.front().get());
    r.tag.collider = c;
  } else {
    r.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(primitives));
    for (Collider* c : r.solids) {
      const btTransform rel = relativePose(c->node(), rb->node());
      for (std::size_t i = 0; i < c->record_->shapes.size(); ++i)
        r.compound->addChildShape(rel * c->record_->locals[i], c->record_->shapes[i].get());
    }
    b.setCollisionShape(r.compound.get());
  }
  if (!(offset == r.offset)) {
    const btTransform node = b.getWorldTransform() * r.offset.inverse();
    const btTransform targetNode = r.kinematicTarget * r.offset.inverse();
    r.offset = offset;
    b.setWorldTransform(node * offset);
    b.setInterpolationWorldTransform(node * offset);
    r.kinematicTarget = targetNode * offset;
    ++r.frameVersion;
  }
  r.shapeDirty = false;
  configureBody(rb);  // mass properties follow the shape; the re-add below files a change of kind
  if (wasIn) world.addRigidBody(&b);
}

void WorldRecord::syncBodies(float dt, bool stepping) {
  for (RigidBody* rb : bodies.all) {
    BodyRecord& r = *rb->record_;
    if (!r.inWorld) continue;
    if (r.shapeDirty) rebuildBodyShape(rb);
    if (r.configDirty) applyBodyConfig(rb);
    btRigidBody& b = *r.body;
    if (r.chain.signature != r.signature) {
      // Game code moved the node or one of its parents. A kinematic body travels there during the
      // step; a dynamic one jumps there, and so does any body not stepped yet: it is being set up
      // (built at its parent's origin, then placed) and, swept, would hit everything on the way.
      const btTransform t = nodePose(rb->node()) * r.offset;
      r.kinematicTarget = t;
      if (!rb->kinematic_ || r.addedAtStep == stepCount) {
        b.setWorldTransform(t);
        b.setInterpolationWorldTransform(t);
        r.previous = r.current = toPose(t * r.offset.inverse());
        b.activate(true);
      }
      r.signature = r.chain.signature;
    }
    if (r.hasMoveTarget) {
      const btTransform t = toBt(r.moveTarget) * r.offset;
      if (rb->kinematic_) {
        r.kinematicTarget = t;
      } else {
        b.setWorldTransform(t);
        b.setInterpolationWorldTransform(t);
        b.activate(true);
        r.hasMoveTarget = false;  // a teleport: written back with the step's result
      }
    }
    if (r.accumulatedForce != glm::vec3(0.0f) || r.accumulatedTorque != glm::vec3(0.0f)) {
      b.applyCentralForce(toBt(r.accumulatedForce));
      b.applyTorque(toBt(r.accumulatedTorque));
      r.accumulatedForce = r.accumulatedTorque = glm::vec3(0.0f);
    }
    if (rb->kinematic_) {
      // A kinematic body starts the step where it was and moves to its target with the velocity
      // that takes, so what it pushes or holds by a joint keeps up instead of lagging a step.
      // Bullet derives that velocity from the interpolation pose: put it one step back.
      if (!stepping) r.settleMotion();  // a query's sync: the last step's velocity may still be read
      const btVector3 linear = (r.kinematicTarget.getOrigin() - b.getWorldTransform().getOrigin()) / dt;
      r.motionJump = rb->movesByJumps_ || linear.length() > kJumpSpeed;
      if (r.motionJump) b.setWorldTransform(r.kinematicTarget);  // a jump, not a motion: be there from the start of the step
      r.kinematicStart = b.getWorldTransform();
      r.motionTarget = r.kinematicTarget;
      r.motionStep = dt;
      r.motionPending = true;
      if (!stepping || !r.solids.empty() || !r.triggers.empty()) r.prepareMotion();
    } else {
      r.stepVelocity = toGlm(b.getLinearVelocity());
    }
    if (!r.triggers.empty()) {
      const btTransform bodyToNode = b.getWorldTransform() * r.offset.inverse();
      for (Collider* t : r.triggers) t->record_->object->setWorldTransform(bodyToNode * t->record_->inNode);
    }
  }
}

int WorldRecord::substepsWanted() const {
  int n = 1;
  if (bodies.askingForSubsteps == 0) return n;
  for (RigidBody* rb : bodies.all)
    if (rb && rb->substeps_ > n && rb->record_->inWorld && !rb->kinematic_ && rb->record_->body->isActive()) n = rb->substeps_;
  return n;
}

void WorldRecord::placeKinematicBodies(int substep, int substeps, float dt) {
  // Each kinematic body moves along its step's motion, a share of it per substep, at the same speed.
  const float h = dt / static_cast<float>(substeps);
  for (RigidBody* rb : bodies.all) {
    if (!rb || !rb->kinematic_ || !rb->record_->inWorld) continue;
    BodyRecord& r = *rb->record_;
    btTransform at, before;
    btTransformUtil::integrateTransform(r.kinematicStart, r.kinematicVelocity, r.kinematicSpin, h * static_cast<float>(substep), at);
    btTransformUtil::integrateTransform(at, -r.kinematicVelocity, -r.kinematicSpin, h, before);
    r.body->setWorldTransform(at);
    r.body->setInterpolationWorldTransform(before);
  }
}

void WorldRecord::writeBack() {
  if (bodies.orderDirty) {
    bodies.writeOrder.clear();
    for (RigidBody* rb : bodies.all)
      if (rb && rb->record_->inWorld) bodies.writeOrder.push_back(rb);
    for (RigidBody* rb : bodies.writeOrder) rb->record_->depth = depthOf(rb->node());
    std::stable_sort(bodies.writeOrder.begin(), bodies.writeOrder.end(),
                     [](RigidBody* a, RigidBody* b) { return a->record_->depth < b->record_->depth; });
    bodies.orderDirty = false;
  }
  // Parents first, so that a child's world pose is set against its parent's new one.
  bodies.written.clear();
  for (RigidBody* rb : bodies.writeOrder) {
    BodyRecord& r = *rb->record_;
    btRigidBody& b = *r.body;
    r.previous = r.current;
    if (rb->kinematic_) {
      b.setWorldTransform(r.kinematicTarget);
      b.setInterpolationWorldTransform(r.kinematicTarget);
      world.updateSingleAabb(&b);
      r.current = toPose(r.kinematicTarget * r.offset.inverse());
      if (r.hasMoveTarget) {
        rb->node().setPositionAndRotation(r.current.position, r.current.rotation);
        r.hasMoveTarget = false;
        bodies.written.push_back(rb);
      }
    } else if (b.isActive()) {
      r.current = toPose(b.getWorldTransform() * r.offset.inverse());
      rb->node().setPositionAndRotation(r.current.position, r.current.rotation);
      bodies.written.push_back(rb);
    }
  }
  // Signatures after all the writes: a child's includes its parent's new placement.
  for (RigidBody* rb : bodies.written) {
    BodyRecord& r = *rb->record_;
    r.signature = rb->node().worldVersion();
    const btTransform bodyToNode = r.body->getWorldTransform() * r.offset.inverse();
    for (Collider* t : r.triggers) t->record_->object->setWorldTransform(bodyToNode * t->record_->inNode);
  }
}

void WorldRecord::correctDrawing(float fraction) {
  for (const Ref<Node>& n : bodies.corrected)
    if (n) n->setDrawCorrection(nullptr);
  bodies.corrected.clear();
  for (RigidBody* rb : bodies.all) {
    if (!rb) continue;
    BodyRecord& r = *rb->record_;
    if (rb->kinematic_ || !r.inWorld) continue;
    if (r.previous.position == r.current.position && r.previous.rotation == r.current.rotation) continue;
    Node& node = rb->node();
    if (node.worldVersion() != r.signature) continue;  // moved by game code since the step: drawn where it is
    const Pose shown = rb->renderPose(fraction);
    const glm::mat4 current = glm::translate(glm::mat4(1.0f), r.current.position) * glm::mat4_cast(r.current.rotation);
    const glm::mat4 drawn = glm::translate(glm::mat4(1.0f), shown.position) * glm::mat4_cast(shown.rotation);
    r.drawCorrection = drawn * glm::inverse(current);
    node.setDrawCorrection(&r.drawCorrection);
    bodies.corrected.emplace_back(&node);
  }
}

}  // namespace engine
