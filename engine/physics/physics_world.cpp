// The physics service: the registry of bodies, colliders and joints, and a step over them in order.
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cassert>

#include "engine/physics/world_record.h"

namespace engine {

Chain chainOf(const Node& from, const Node* stopBefore) {
  Chain c;
  if (!stopBefore) {
    // With no body to stop at, the node's cached values answer without a walk.
    c.signature = from.worldVersion();
    c.active = from.activeInHierarchy() && !from.destroyPendingInHierarchy();
    return c;
  }
  c.active = true;
  std::uint64_t h = 1469598103934665603ull;
  // No early exit on an inactive node: the signature has to cover the whole chain. When from is
  // stopBefore itself the loop does not run, which leaves the chain active with the seed as its
  // signature.
  for (const Node* n = &from; n && n != stopBefore; n = n->parent()) {
    if (!n->activeSelf() || n->destroyPending()) c.active = false;
    // The address is mixed in beside the transform version, so a different parent alters the hash
    // even when the versions match. Unsigned overflow simply wraps.
    h = (h ^ static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(n))) * 1099511628211ull;
    h = (h ^ n->transformVersion()) * 1099511628211ull;
  }
  c.signature = h;
  return c;
}

// Counts the node itself, so a root has depth 1.
int depthOf(const Node& node) {
  int depth = 0;
  for (const Node* n = &node; n; n = n->parent()) ++depth;
  return depth;
}

WorldRecord::WorldRecord(PhysicsWorld& o) : owner(o) {
  world.getPairCache()->setOverlapFilterCallback(&filter);
  world.setForceUpdateAllAabbs(false);  // sleeping bodies and still scenery keep their boxes
  // Bullet pushes overlaps shallower than 4 cm apart through the bodies' velocities, which they keep
  // after the step: a pile of bodies trembles for ever and never sleeps. Every overlap is pushed
  // apart on the side (split impulse), as Bullet does for deeper ones.
  world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
}

WorldRecord::~WorldRecord() {
  // A body or joint destroyed later would call forget() on a world that is gone.
  assert(colliders.all.empty() && bodies.all.empty() && joints.all.empty() && "the scene goes before the physics world");
}

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(&engine) {
  engine.onPhase(Phase::FixedStep, [this] { physicsStep(engine_->time().deltaTime); });
  engine.onPhase(Phase::FrameEnd, [this] { endOfFrame(); });
  std::fill(std::begin(masks_), std::end(masks_), kAllLayers);
  world_ = std::make_unique<WorldRecord>(*this);
  world_->world.setGravity(toBt(gravity_));
}

// forget() leaves null holes, which must be squeezed out before the record's destructor asserts
// that the lists are empty.
PhysicsWorld::~PhysicsWorld() { world_->compactLists(); }

void PhysicsWorld::setGravity(const glm::vec3& g) {
  gravity_ = g;
  world_->world.setGravity(toBt(g));
  // The lists can hold nulls between a forget() and the next compaction, so walks over them check
  // each entry.
  for (RigidBody* rb : world_->bodies.all)
    if (rb) rb->record_->configDirty = true;
}

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
  assert(a >= 0 && a < 32 && b >= 0 && b < 32);
  if (layersCollide(a, b) == collide) return;
  if (collide) {
    // Both rows change to keep the matrix symmetric: for layers 9 and 14, bit 14 of row 9 and bit
    // 9 of row 14.
    masks_[a] |= layerBit(b);
    masks_[b] |= layerBit(a);
  } else {
    masks_[a] &= ~layerBit(b);
    masks_[b] &= ~layerBit(a);
  }
  // Every object's filter is rebuilt at the next sync.
  for (Collider* c : world_->colliders.all)
    if (c) c->record_->dirty = true;
}

// ---- registry ----

void PhysicsWorld::adopt(Collider* c) {
  WorldRecord& w = *world_;
  ColliderRecord& cr = *c->record_;
  cr.collider = c;
  // A pointer to the matrix, not a copy, so later layer changes show through it.
  cr.masks = masks_;
  // Unlike slot, which compaction rewrites, the serial stays with the collider for life.
  cr.serial = w.colliders.nextSerial++;
  cr.slot = w.colliders.all.size();
  w.colliders.all.push_back(c);
  w.structureChanged = true;
}

void PhysicsWorld::adopt(RigidBody* b) {
  WorldRecord& w = *world_;
  BodyRecord& r = *b->record_;
  r.tag.body = b;
  r.body->setUserPointer(&r.tag);
  r.slot = w.bodies.all.size();
  // Counts a value set before attaching; setSubsteps() reports changes only once the body has a
  // world.
  if (b->substeps_ > 1) ++w.bodies.askingForSubsteps;
  w.bodies.all.push_back(b);
  w.structureChanged = true;
}

void PhysicsWorld::adopt(Joint* j) {
  WorldRecord& w = *world_;
  j->record_->slot = w.joints.all.size();
  w.joints.all.push_back(j);
  w.structureChanged = true;
}

void PhysicsWorld::forget(Collider* c) {
  WorldRecord& w = *world_;
  ColliderRecord& cr = *c->record_;
  w.detachCollider(c);
  w.setOwner(c, nullptr);
  w.colliders.all[cr.slot] = nullptr;
  w.listsHaveHoles = w.structureChanged = true;
}

void PhysicsWorld::forget(RigidBody* b) {
  WorldRecord& w = *world_;
  BodyRecord& r = *b->record_;
  if (b->node().drawCorrection() == &r.drawCorrection) b->node().setDrawCorrection(nullptr);
  if (r.inWorld) w.removeBody(b);
  w.dropJointsOf(b);
  for (Collider* c : std::vector<Collider*>(r.solids)) w.detachCollider(c);
  for (Collider* c : std::vector<Collider*>(r.triggers)) w.detachCollider(c);
  while (!r.owned.empty()) w.setOwner(r.owned.back(), nullptr);
  w.bodies.all[r.slot] = nullptr;
  if (b->substeps_ > 1) --w.bodies.askingForSubsteps;
  w.listsHaveHoles = w.structureChanged = w.bodies.orderDirty = true;
}

void PhysicsWorld::forget(Joint* j) {
  WorldRecord& w = *world_;
  JointRecord& jr = *j->record_;
  w.dropConstraint(j);
  w.joints.all[jr.slot] = nullptr;
  w.listsHaveHoles = true;
}

// Tracks how many bodies want more than one substep: 1 to 4 adds one, 4 to 2 changes nothing, 2 to
// 1 takes one off.
void PhysicsWorld::substepsAsked(int before, int now) { world_->bodies.askingForSubsteps += (now > 1) - (before > 1); }

// ---- stepping ----

void PhysicsWorld::syncFromScene() { world_->sync(engine_->time().fixedDeltaTime); }

void PhysicsWorld::physicsStep(float dt) {
  if (dt <= 0) return;
  WorldRecord& w = *world_;
  w.sync(dt, true);
  const int substeps = w.substepsWanted();
  if (substeps > 1) {
    w.prepareMotionsFor(false);  // each substep places every kinematic body along its motion
    w.limitPulls(dt / static_cast<float>(substeps));
  }
  {
    BulletCallbacks callbacks;
    for (int k = 0; k < substeps; ++k) {
      if (k > 0) w.placeKinematicBodies(k, substeps, dt);
      w.world.stepSimulation(dt / static_cast<float>(substeps), 0);  // exactly one step of that length
      ++w.stepCount;
      w.gatherEvents();  // a contact that begins and ends within the step is heard too
    }
  }
  w.writeBack();
  w.deliverEvents(onContact);
}

void PhysicsWorld::endOfFrame() { world_->correctDrawing(engine_->fixedStepFraction()); }

// Runs before every step, and on demand through syncFromScene() with stepping false, which skips
// preparing motions. Joints follow bodies because a changed body offset bumps frameVersion, which
// makes joints rebuild.
void WorldRecord::sync(float dt, bool stepping) {
  if (listsHaveHoles) compactLists();
  syncBodyPresence();
  syncColliders();
  syncBodies(dt, stepping);
  syncJoints();
  if (stepping) prepareMotionsFor(true);
  limitPulls(dt);
  if (colliders.materialChanged) refreshMaterials();
  // Cleared last, so every pass above can still see that the structure changed.
  structureChanged = false;
  syncedFrame = owner.engine().time().frameCount;
}

void WorldRecord::compactLists() {
  // Closes the holes in place and keeps the order: [A, null, B] becomes [A, B], and B's slot goes
  // from 2 to 1. The write index never passes the read index, so no entry is overwritten before it
  // is read.
  auto squeeze = [](auto& list) {
    std::size_t w = 0;
    for (std::size_t r = 0; r < list.size(); ++r) {
      if (!list[r]) continue;
      list[r]->record_->slot = w;
      list[w++] = list[r];
    }
    list.resize(w);
  };
  squeeze(colliders.all);
  squeeze(bodies.all);
  squeeze(joints.all);
  listsHaveHoles = false;
}

PhysicsStats PhysicsWorld::stats() const {
  PhysicsStats s;
  for (RigidBody* rb : world_->bodies.all) {
    if (!rb || !rb->record_->inWorld) continue;
    ++s.bodies;
    // Kinematic bodies count in bodies but not in awakeBodies.
    if (!rb->kinematic_ && rb->record_->body->isActive()) ++s.awakeBodies;
  }
  for (Collider* c : world_->colliders.all)
    if (c && c->record_->inWorld) ++s.colliders;
  s.touchingPairs = static_cast<int>(world_->contacts.touching.size());
  return s;
}

}  // namespace engine
