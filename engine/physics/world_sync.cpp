// Bringing the Bullet world up to date with the scene before a step or a query.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/physics/world_record.h"

namespace engine {

namespace {

constexpr float kTinyExtent = 1e-3f;  // metres: shapes scaled to nothing stay valid
constexpr float kHoldErp = 0.8f;      // share of a configurable joint's error corrected per step
// Metres per second: a kinematic body moved faster than this jumps instead of sweeping, so a jump
// throws nothing it holds or pushes; and the speed at which a configurable joint closes a gap
// between its anchors, so a body held far from its anchor is reeled in instead of flung.
constexpr float kJumpSpeed = 40.0f;
constexpr float kPullSpeed = 10.0f;

// Bullet transforms carry no scale, so it is left out here and goes into the shapes and joint
// anchors instead.
btTransform nodePose(const Node& n) { return toBt(Pose{n.position(), n.rotation()}); }

// The offset is in world units, without the base's scale: a base at x = 2 with scale 2 and a node
// at x = 5, both unrotated, give 3, not the local position 1.5.
btTransform relativePose(const Node& n, const Node& base) { return nodePose(base).inverse() * nodePose(n); }

// A joint frame in a node's local space: origin at the anchor, X along axis, Y along the secondary axis.
btTransform jointFrame(const Joint& j) {
  // The anchor is in the node's unscaled units while the Bullet frame is in metres: 0.5 on a node
  // scaled by 2 lies 1 m out. The axis must not be zero, as normalizing it would divide by zero.
  const glm::vec3 scale = j.node().lossyScale();
  glm::vec3 x = glm::normalize(j.axis());
  glm::vec3 y = j.secondaryAxis() - x * glm::dot(j.secondaryAxis(), x);
  // A secondary axis parallel to X leaves nothing to normalize, so a world axis well away from X
  // takes its place. With both along (0, 1, 0), the 0.9 test picks (1, 0, 0), and Z becomes (0, 0,
  // -1).
  if (glm::length(y) < 1e-4f) y = std::abs(x.y) < 0.9f ? glm::vec3(0, 1, 0) - x * x.y : glm::vec3(1, 0, 0) - x * x.x;
  y = glm::normalize(y);
  const glm::vec3 z = glm::cross(x, y);
  // btMatrix3x3 takes its values row by row, so this order puts x, y and z in the columns.
  const btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
  return btTransform(basis, toBt(j.anchor() * scale));
}

// Bullet's damping is a fraction lost per second; drag here slows by 1 / (1 + drag x step) per step.
float dampingFor(float drag, float step) {
  if (drag <= 0) return 0;
  // Bullet scales velocity by (1 - damping)^step, and the exponent -1 / step cancels that power.
  // For drag 1 and step 0.02 the damping is 1 - 1.02^-50, about 0.63, which loses a factor of 1.02
  // per step.
  return std::clamp(1.0f - std::pow(1.0f + drag * step, -1.0f / step), 0.0f, 1.0f);
}

// Free and locked motions both return 0, so the flag is what tells them apart; the caller must
// turn it into Bullet's form for an unlimited axis.
btScalar motionLimit(JointMotion m, float limit, bool& free) {
  free = m == JointMotion::Free;
  return m == JointMotion::Limited ? limit : 0;
}

}  // namespace

// Without stopBefore the signature follows the node's world pose. With it, the signature covers
// just the nodes below stopBefore, so a collider does not count as moved when its whole body
// travels.
Chain chainOf(const Node& from, const Node* stopBefore) {
  Chain c;
  if (!stopBefore) {
    c.signature = from.worldVersion();
    c.active = from.activeInHierarchy() && !from.destroyPendingInHierarchy();
    return c;
  }
  // A collider on the body's own node never enters the loop: it stays active with a constant
  // signature, and the caller checks the body's own state separately.
  c.active = true;
  std::uint64_t h = 1469598103934665603ull;
  for (const Node* n = &from; n && n != stopBefore; n = n->parent()) {
    if (!n->activeSelf() || n->destroyPending()) c.active = false;
    // The node's address goes in beside its version, so hanging the collider under another parent
    // changes the signature too.
    h = (h ^ static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(n))) * 1099511628211ull;
    h = (h ^ n->transformVersion()) * 1099511628211ull;
  }
  c.signature = h;
  return c;
}

int depthOf(const Node& node) {
  int depth = 0;
  for (const Node* n = &node; n; n = n->parent()) ++depth;
  return depth;
}

// The order matters. Compaction comes first because later loops use list entries without a null
// check. Presence settles which bodies are in, which colliders depend on; colliders mark body
// shapes dirty, which syncBodies rebuilds; a rebuild can shift a body's frame, which makes its
// joints stale; and limitPulls needs the constraints built. The structure flag is cleared last
// because both syncColliders and syncJoints read it.
void WorldRecord::sync(float dt) {
  if (listsHaveHoles) compactLists();
  syncBodyPresence();
  syncColliders();
  syncBodies(dt);
  syncJoints();
  limitPulls(dt);
  if (materialChanged) refreshMaterials();
  structureChanged = false;
  syncedFrame = owner.engine().time().frameCount;
}

// Closes the gaps without changing the order, and gives every record its new index: A, null, B
// becomes A in slot 0 and B in slot 1.
void WorldRecord::compactLists() {
  auto squeeze = [](auto& list) {
    std::size_t w = 0;
    for (std::size_t r = 0; r < list.size(); ++r) {
      if (!list[r]) continue;
      list[r]->record_->slot = w;
      list[w++] = list[r];
    }
    list.resize(w);
  };
  squeeze(colliders);
  squeeze(bodies);
  squeeze(joints);
  listsHaveHoles = false;
}

// ---- bodies ----

void WorldRecord::syncBodyPresence() {
  for (RigidBody* rb : bodies) {
    BodyRecord& r = *rb->record_;
    // The fresh chain is kept beside the older signature. Their difference tells syncColliders and
    // syncBodies that the node moved, until syncBodies makes them equal.
    r.chain = chainOf(rb->node(), nullptr);
    const bool want = r.chain.active && rb->enabled() && !rb->destroyPending();
    if (want && !r.inWorld) addBody(rb);
    else if (!want && r.inWorld) removeBody(rb);
  }
}

void WorldRecord::addBody(RigidBody* rb) {
  BodyRecord& r = *rb->record_;
  // Must come before addRigidBody, because Bullet decides from the flags and mass how it files the
  // body.
  applyBodyConfig(rb);
  const btTransform t = nodePose(rb->node()) * r.offset;
  r.body->setWorldTransform(t);
  r.body->setInterpolationWorldTransform(t);
  r.kinematicTarget = t;
  r.current = r.previous = toPose(nodePose(rb->node()));
  // The body already stands at its node, so syncBodies must not take this pose for a new move.
  r.signature = r.chain.signature;
  world.addRigidBody(r.body.get());
  r.inWorld = true;
  // Until the step count moves on, syncBodies places the body directly wherever its node goes,
  // even a kinematic one.
  r.addedAtStep = stepCount;
  orderDirty = true;
}

void WorldRecord::removeBody(RigidBody* rb) {
  BodyRecord& r = *rb->record_;
  // Constraints refer to the Bullet body directly, so they leave the world before it does.
  dropJointsOf(rb);
  world.removeRigidBody(r.body.get());
  r.inWorld = false;
  orderDirty = true;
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
    // An empty shape gives no usable inertia, and with zero inertia Bullet would not let the body
    // turn. A 0.1 m sphere's is borrowed: 0.4 x 1 x 0.01 = 0.004 for a mass of 1.
    if (shape == r.emptyShape.get()) btSphereShape(0.1f).calculateLocalInertia(rb->mass_, inertia);
    else shape->calculateLocalInertia(rb->mass_, inertia);
    b.setMassProps(rb->mass_, inertia);
    // Bullet's activate cannot leave DISABLE_DEACTIVATION; without the forced change, a body that
    // was kinematic would never sleep again.
    if (b.getActivationState() == DISABLE_DEACTIVATION) b.forceActivationState(ACTIVE_TAG);
    b.activate(true);
  }
  b.updateInertiaTensor();
  b.setDamping(dampingFor(rb->drag_, owner.engine().time().baseFixedDeltaTime),
               dampingFor(rb->angularDrag_, owner.engine().time().baseFixedDeltaTime));
  // The flag is needed as well as the gravity value, because addRigidBody gives the world's
  // gravity to a dynamic body that lacks the flag.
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
    // For a bounding radius of 0.4 m, sweeping starts once a step moves the body more than 0.1 m,
    // and uses a sphere of 0.2 m. A body without shapes keeps the radius of 0.1 set above.
    b.setCcdSweptSphereRadius(radius * 0.5f);
  }
  b.setSleepingThresholds(kSleepLinear, kSleepAngular);
  r.configDirty = false;
}

void WorldRecord::rebuildBodyShape(RigidBody* rb) {
  BodyRecord& r = *rb->record_;
  btRigidBody& b = *r.body;
  const bool wasIn = r.inWorld;
  // Out of the world while its shape changes, so Bullet drops the contacts and the broadphase
  // entry made for the old shape.
  if (wasIn) world.removeRigidBody(&b);
  std::size_t primitives = 0;
  // Rebuilt from nothing as the union over the solids, so a collider that has left no longer lends
  // the body its layer.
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
    // Children are placed in the node's space, so the body sits at the node itself and the offset
    // stays identity.
    r.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(primitives));
    for (Collider* c : r.solids) {
      const btTransform rel = relativePose(c->node(), rb->node());
      for (std::size_t i = 0; i < c->record_->shapes.size(); ++i)
        r.compound->addChildShape(rel * c->record_->locals[i], c->record_->shapes[i].get());
    }
    b.setCollisionShape(r.compound.get());
  }
  // The offset leads from node to Bullet body. When it changes, the node must stay put and the
  // body shift: with the body at x = 5 and an offset going from 0 to 1, the node stays at 5 and
  // the body goes to 6. The new frame version tells syncJoints that frames built against the old
  // offset are stale.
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

void WorldRecord::syncBodies(float dt) {
  for (RigidBody* rb : bodies) {
    BodyRecord& r = *rb->record_;
    if (!r.inWorld) continue;
    // Shape first: the rebuild configures the body as well and clears configDirty, so the next
    // line seldom repeats that work.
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
    // Comes after the node's own move, so an explicit target wins when both happened. A dynamic
    // body's request ends here; a kinematic one's stays set.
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
    // Handed to Bullet once and cleared, since a query can run this sync before the step does and
    // the same force would otherwise be added twice.
    if (r.accumulatedForce != glm::vec3(0.0f) || r.accumulatedTorque != glm::vec3(0.0f)) {
      b.applyCentralForce(toBt(r.accumulatedForce));
      b.applyTorque(toBt(r.accumulatedTorque));
      r.accumulatedForce = r.accumulatedTorque = glm::vec3(0.0f);
    }
    if (rb->kinematic_) {
      // A kinematic body starts the step where it was and moves to its target with the velocity
      // that takes, so what it pushes or holds by a joint keeps up instead of lagging a step.
      // Bullet derives that velocity from the interpolation pose: put it one step back.
      btVector3 v, w;
      // dt must be above zero. At 0.02 s a target 0.5 m away means 25 m/s and is swept; one 1 m
      // away means 50 m/s, over kJumpSpeed, and is jumped to.
      btTransformUtil::calculateVelocity(b.getWorldTransform(), r.kinematicTarget, dt, v, w);
      if (v.length() > kJumpSpeed) {  // a jump, not a motion: be there from the start of the step
        b.setWorldTransform(r.kinematicTarget);
        v = w = btVector3(0, 0, 0);
      }
      btTransform before;
      // From x = 2 towards 2.5 the pose put here is 1.5, so Bullet finds the same velocity between
      // it and 2. After a jump v and w are zero, and the body arrives without speed.
      btTransformUtil::integrateTransform(b.getWorldTransform(), -v, -w, dt, before);
      b.setInterpolationWorldTransform(before);
      r.stepVelocity = toGlm(v);
    } else {
      r.stepVelocity = toGlm(b.getLinearVelocity());
    }
    if (!r.triggers.empty()) {
      // Triggers are separate Bullet objects that nothing else carries along, so they are set from
      // the body's pose here, with its offset taken out first.
      const btTransform bodyToNode = b.getWorldTransform() * r.offset.inverse();
      for (Collider* t : r.triggers) t->record_->object->setWorldTransform(bodyToNode * t->record_->inNode);
    }
  }
}

// ---- colliders ----

void WorldRecord::buildPrimitives(Collider* c, const glm::vec3& scale) {
  ColliderRecord& cr = *c->record_;
  std::vector<ColliderShape> parts;
  c->shapes(parts);
  cr.shapes.clear();
  cr.locals.clear();
  // Sizes need a positive scale, while the centre further down uses the signed one, so a mirrored
  // node mirrors where its shapes sit.
  const glm::vec3 s = glm::abs(scale);
  for (const ColliderShape& p : parts) {
    std::unique_ptr<btCollisionShape> shape;
    switch (p.kind) {
      case ColliderShape::Kind::Box:
        shape = std::make_unique<btBoxShape>(toBt(glm::max(p.size * s * 0.5f, glm::vec3(kTinyExtent))));
        break;
      case ColliderShape::Kind::Sphere:
        // Bullet's sphere cannot be stretched, so the largest axis decides: radius 0.5 under scale
        // (1, 3, 2) becomes 1.5.
        shape = std::make_unique<btSphereShape>(std::max(p.radius * std::max({s.x, s.y, s.z}), kTinyExtent));
        break;
      case ColliderShape::Kind::Capsule: {
        const int d = std::clamp(p.direction, 0, 2);
        const float across = std::max(s[(d + 1) % 3], s[(d + 2) % 3]);
        const float radius = std::max(p.radius * across, kTinyExtent);
        // The given height includes both round ends, but Bullet wants the straight part alone.
        // Height 2 with radius 0.5 leaves 1; height 0.6 with the same radius would leave -0.4, so
        // it is held at 0 and becomes a ball.
        const float straight = std::max(p.height * s[d] - 2 * radius, 0.0f);
        if (d == 0) shape = std::make_unique<btCapsuleShapeX>(radius, straight);
        else if (d == 1) shape = std::make_unique<btCapsuleShape>(radius, straight);
        else shape = std::make_unique<btCapsuleShapeZ>(radius, straight);
        break;
      }
    }
    // This is how a query or contact gets from a shape back to its collider; the record must stay
    // at this address as long as the shape exists.
    shape->setUserPointer(&cr);
    cr.shapes.push_back(std::move(shape));
    cr.locals.push_back(btTransform(toBt(p.rotation), toBt(p.center * scale)));
  }
  cr.scale = scale;
}

void WorldRecord::detachCollider(Collider* c) {
  ColliderRecord& cr = *c->record_;
  // Makes the call harmless for a collider that is already out, so a rebuild can detach without
  // asking first.
  if (!cr.inWorld) return;
  if (cr.object) {
    // Out of the world, then the object, then its compound: each still points at the next one.
    world.removeCollisionObject(cr.object.get());
    cr.object.reset();
    cr.compound.reset();
  }
  if (cr.owner) {
    BodyRecord& r = *cr.owner->record_;
    auto drop = [c](std::vector<Collider*>& list) {
      auto it = std::find(list.begin(), list.end(), c);
      if (it == list.end()) return false;
      list.erase(it);
      return true;
    };
    // Both lists are searched, because the collider's trigger setting may have changed since it
    // was filed.
    drop(r.triggers);
    if (drop(r.solids)) {
      // The body must not keep pointing at shapes that are about to go.
      if (r.inWorld) world.removeRigidBody(r.body.get());
      r.body->setCollisionShape(r.emptyShape.get());
      r.compound.reset();
      if (r.inWorld) world.addRigidBody(r.body.get());
      // The body has an empty shape for now; syncBodies builds the real one from the solids that
      // remain.
      r.shapeDirty = true;
    }
  }
  cr.inWorld = false;
}

void WorldRecord::syncStandalone(Collider* c) {
  ColliderRecord& cr = *c->record_;
  RigidBody* body = cr.owner;
  cr.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *cr.object;
  // A compound is needed when there are several primitives or when the one there is sits off the
  // node's origin, since the object itself has no offset.
  if (cr.shapes.size() == 1 && cr.locals.front() == btTransform::getIdentity()) {
    o.setCollisionShape(cr.shapes.front().get());
  } else {
    cr.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(cr.shapes.size()));
    for (std::size_t i = 0; i < cr.shapes.size(); ++i) cr.compound->addChildShape(cr.locals[i], cr.shapes[i].get());
    o.setCollisionShape(cr.compound.get());
  }
  cr.tag = ObjectTag{body, c, layerBit(cr.layer), owner.layerCollisionMask(cr.layer), c->isTrigger()};
  o.setUserPointer(&cr.tag);
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK | btCollisionObject::CF_STATIC_OBJECT;
  if (c->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o.setCollisionFlags(flags);
  if (body) {
    cr.inNode = relativePose(c->node(), body->node());
    const BodyRecord& r = *body->record_;
    // Placed from the Bullet body rather than the node, because a kinematic body can still be on
    // its way to where its node already stands.
    o.setWorldTransform(r.body->getWorldTransform() * r.offset.inverse() * cr.inNode);
  } else {
    o.setWorldTransform(nodePose(c->node()));
  }
  // Triggers are always looked at; still scenery rests with the bodies asleep on it.
  if (c->isTrigger()) o.forceActivationState(DISABLE_DEACTIVATION);
  else o.forceActivationState(ISLAND_SLEEPING);
  world.addCollisionObject(&o);
}

void WorldRecord::syncColliders() {
  for (Collider* c : colliders) {
    ColliderRecord& cr = *c->record_;
    RigidBody* body = cr.owner;
    Chain ch = chainOf(c->node(), body ? &body->node() : nullptr);
    bool moved = ch.signature != cr.signature;
    // Looking up the body walks the scene, so it is repeated just when the collider's chain
    // changed or something was made or destroyed. A new owner needs a new chain, as the signature
    // is relative to it.
    if (moved || structureChanged) {
      RigidBody* now = c->attachedRigidbody();
      if (now != body) {
        body = now;
        ch = chainOf(c->node(), body ? &body->node() : nullptr);
      }
    }
    const bool ownerIn = !body || body->record_->inWorld;
    const bool want = ch.active && c->enabled() && !c->destroyPending() && ownerIn;
    // Owner and signature are still recorded for a collider that stays out. No rebuild is owed for
    // that, since not being in the world forces one on its return. Its contact pairs are forgotten
    // here but not on a rebuild, which is no departure.
    if (!want) {
      if (cr.inWorld) {
        detachCollider(c);
        forgetPairsOf(cr.serial);
      }
      cr.owner = body;
      cr.signature = ch.signature;
      continue;
    }
    // A moved body (or one of its parents) may have changed this collider's scale.
    const bool ownerMoved = body && body->record_->chain.signature != body->record_->signature;
    const glm::vec3 scale = moved || ownerMoved || cr.dirty || !cr.inWorld ? c->node().lossyScale() : cr.scale;
    const int layer = c->node().layer();
    const bool rebuild = !cr.inWorld || cr.dirty || body != cr.owner || scale != cr.scale || layer != cr.layer;
    if (rebuild) {
      // Must run while cr.owner is still the old body, since that is whose lists the collider
      // leaves.
      detachCollider(c);
      cr.owner = body;
      cr.layer = layer;
      buildPrimitives(c, scale);
      if (body && !c->isTrigger()) {
        BodyRecord& r = *body->record_;
        // Kept in serial order, so the body's compound has the same child order whichever collider
        // was rebuilt last.
        r.solids.insert(std::upper_bound(r.solids.begin(), r.solids.end(), c,
                                         [](Collider* a, Collider* b) { return a->record_->serial < b->record_->serial; }),
                        c);
        r.shapeDirty = true;
      } else {
        if (body) body->record_->triggers.push_back(c);
        syncStandalone(c);
      }
      cr.inWorld = true;
      cr.dirty = false;
    } else if (moved) {
      if (body && !c->isTrigger()) {
        body->record_->shapeDirty = true;  // its place in the body's shape changed
      } else if (body) {
        // Only the place relative to the body is updated; syncBodies runs later and moves the
        // object there.
        cr.inNode = relativePose(c->node(), body->node());
      } else {
        cr.object->setWorldTransform(nodePose(c->node()));
        // A query may follow with no step between, so the broadphase box is brought along at once.
        world.updateSingleAabb(cr.object.get());
      }
    }
    if (cr.materialDirty) {
      materialChanged = true;
      cr.materialDirty = false;
    }
    cr.signature = ch.signature;
  }
}

// Existing contact points keep the friction and restitution they were given when made, so a
// changed material must be written into them here. The point's index picks the part of a compound
// shape that touched.
void WorldRecord::refreshMaterials() {
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    if (world.speculative(m)) continue;  // may name a body removed since; the next step makes them anew
    for (int k = 0; k < m->getNumContacts(); ++k) {
      btManifoldPoint& p = m->getContactPoint(k);
      Collider* a = colliderOf(m->getBody0(), p.m_index0);
      Collider* b = colliderOf(m->getBody1(), p.m_index1);
      if (!a || !b) continue;
      combineMaterials(p, a->material(), b->material());
    }
  }
  materialChanged = false;
}

// ---- joints ----

void WorldRecord::dropJointsOf(RigidBody* rb) {
  for (Joint* j : joints) {
    // Holes are skipped here, as this does not rely on compactLists having run.
    if (!j) continue;
    JointRecord& jr = *j->record_;
    if (!jr.constraint || (jr.builtA != rb && jr.builtB != rb)) continue;
    world.removeConstraint(jr.constraint.get());
    // With the constraint gone, syncJoints builds a new one once its bodies are in again. An
    // automatically connected joint then takes its anchor from where the bodies stand at that
    // time.
    jr.constraint.reset();
    jr.builtA = jr.builtB = nullptr;
  }
}

void WorldRecord::limitPulls(float dt) {
  if (dt <= 0) return;
  for (Joint* j : joints) {
    JointRecord& jr = *j->record_;
    // pullLimited is set for configurable joints alone, which is what makes the cast below valid.
    if (!jr.constraint || !jr.pullLimited) continue;
    auto& six = static_cast<btGeneric6DofSpring2Constraint&>(*jr.constraint);
    six.calculateTransforms();
    const float gap = (six.getCalculatedTransformA().getOrigin() - six.getCalculatedTransformB().getOrigin()).length();
    // At 0.02 s a step may close 0.2 m. A gap of 0.2 m wants 0.16 and keeps the share of 0.8; a
    // gap of 2 m would want 1.6, so its share drops to 0.1. The division is reached only with a
    // gap above zero. Rotation keeps kHoldErp.
    const float erp = gap * kHoldErp > kPullSpeed * dt ? kPullSpeed * dt / gap : kHoldErp;
    for (int axis = 0; axis < 3; ++axis) six.setParam(BT_CONSTRAINT_STOP_ERP, erp, axis);
  }
}

void WorldRecord::syncJoints() {
  for (Joint* j : joints) {
    JointRecord& jr = *j->record_;
    if (structureChanged || (jr.own && !jr.own->alive())) jr.own = j->node().getComponent<RigidBody>();
    RigidBody* a = jr.own;
    RigidBody* b = j->connectedBody();
    if (!a && !jr.warned) {
      std::fprintf(stderr, "quorral: joint on node '%s' has no rigid body on its node; it holds nothing\n",
                   j->node().name().c_str());
      jr.warned = true;
    }
    // No connected body means the joint holds to the world. A connected body must be in the world
    // and must not be the joint's own.
    const bool want = a && a->record_->inWorld && j->enabled() && !j->destroyPending() &&
                      (!b || (b != a && b->record_->inWorld));
    if (jr.constraint) {
      // The test of want comes first and guards the rest: a and b may be null or out of the world
      // when it is false.
      const bool stale = !want || jr.dirty || jr.builtA != a || jr.builtB != b ||
                         jr.versionA != a->record_->frameVersion || (b && jr.versionB != b->record_->frameVersion);
      if (!stale) continue;
      // When nothing but a body's frame shifted, the old anchor on b is kept. Taking it from the
      // present poses would make whatever drift or swing the joint has now its new rest position.
      jr.keepFrameB = want && !jr.dirty && jr.builtA == a && jr.builtB == b && b;
      world.removeConstraint(jr.constraint.get());
      jr.constraint.reset();
      // A sleeping body that has lost its joint would otherwise hang where it is instead of
      // falling.
      if (jr.builtA) jr.builtA->record_->body->activate(true);
      if (jr.builtB) jr.builtB->record_->body->activate(true);
      jr.builtA = jr.builtB = nullptr;
    }
    if (want) buildJoint(j, a, b);
    jr.dirty = false;
  }
}

void WorldRecord::buildJoint(Joint* j, RigidBody* a, RigidBody* b) {
  JointRecord& jr = *j->record_;
  BodyRecord& ra = *a->record_;
  btRigidBody& bodyA = *ra.body;
  // jointFrame answers in the node's space; undoing the offset puts it in the space of the Bullet
  // body, which may sit at its shape's centre.
  const btTransform frameA = ra.offset.inverse() * jointFrame(*j);
  const btTransform world0 = bodyA.getWorldTransform() * frameA;
  btRigidBody& bodyB = b ? *b->record_->body : btTypedConstraint::getFixedBody();
  btTransform frameB;
  if (!b) {
    // Bullet's fixed body stands at the world's origin, so a world pose serves directly as its
    // frame.
    frameB = world0;
  } else if (jr.keepFrameB) {
    // The anchor was stored in b's node space, which a change of offset does not touch, so it is
    // expressed again with the new offset.
    frameB = b->record_->offset.inverse() * jr.frameInNodeB;
  } else if (j->autoConnected_) {
    // Both frames coincide at this moment, so the joint starts with no error to correct.
    frameB = bodyB.getWorldTransform().inverse() * world0;
  } else {
    const btVector3 anchorWorld = toBt(b->node().transformPoint(j->connectedAnchor_));
    // Only the position comes from the connected anchor. The orientation is that of a's frame, so
    // the bodies' present relative rotation counts as zero.
    frameB = bodyB.getWorldTransform().inverse() * btTransform(world0.getBasis(), anchorWorld);
  }
  if (b) jr.frameInNodeB = b->record_->offset * frameB;
  jr.keepFrameB = false;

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
      // Bullet treats a lower limit above the upper one as no limit, hence 1 and -1 for a free
      // axis. A locked axis gets 0 and 0, and a limit of 0.5 gives -0.5 to 0.5.
      six->setLimit(i, free ? 1 : -l, free ? -1 : l);
      const btScalar r = motionLimit(angular[i], angle, free);
      six->setLimit(3 + i, free ? 1 : -r, free ? -1 : r);
    }
    // A held body must not trail its anchor: correct most of the drift in one step.
    for (int axis = 0; axis < 6; ++axis) {
      // For the three linear axes this is a starting value, which limitPulls lowers when the gap
      // is wide.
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
    // The third column of the matrix is (1, 0, 0), so the turned frame's Z is the old X. Both
    // frames get the same turn, which leaves the angle between the bodies unchanged.
    const btTransform spin(xToZ, btVector3(0, 0, 0));
    auto h = std::make_unique<btHingeConstraint>(bodyA, bodyB, frameA * spin, frameB * spin, false);
    if (hinge->useLimits()) h->setLimit(glm::radians(hinge->lowerLimit()), glm::radians(hinge->upperLimit()));
    c = std::move(h);
    break;
  }
  }
  assert(c && "every joint kind builds a constraint");
  // Zero or less leaves the joint on the solver's own iteration count.
  if (j->solverIterations_ > 0) c->setOverrideNumSolverIterations(j->solverIterations_);
  // Bullet's flag means the opposite of ours: true stops the two joined bodies from colliding.
  // Bullet keeps a plain pointer, and the record takes ownership below, so the constraint must be
  // removed from the world before the record lets it go.
  world.addConstraint(c.get(), !j->enableCollision_);
  bodyA.activate(true);
  if (b) bodyB.activate(true);
  jr.constraint = std::move(c);
  jr.builtA = a;
  jr.builtB = b;
  // Remembered so that syncJoints notices when a later shape rebuild shifts either body's frame.
  jr.versionA = ra.frameVersion;
  jr.versionB = b ? b->record_->frameVersion : 0;
}

}  // namespace engine
