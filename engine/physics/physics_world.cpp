#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cassert>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/physics/world_record.h"

namespace engine {

namespace {

ObjectTag* tagOf(const btCollisionObject* o) { return static_cast<ObjectTag*>(o->getUserPointer()); }

const ColliderRecord* recordOf(const btCollisionShape* s) { return static_cast<const ColliderRecord*>(s->getUserPointer()); }

// Per-primitive layer filter inside compound shapes (a body whose colliders sit on several layers).
bool childPairFilter(const btCollisionShape* a, const btCollisionShape* b) {
  const ColliderRecord* ra = recordOf(a);
  const ColliderRecord* rb = recordOf(b);
  if (!ra || !rb) return true;
  return (ra->masks[ra->layer] >> rb->layer) & 1u;
}

// Every new contact point learns its two colliders (their serials, kept in the point's spare
// index fields) and their combined material.
bool contactAdded(btManifoldPoint& p, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1, int,
                  int) {
  const ColliderRecord* a = recordOf(w0->getCollisionShape());
  const ColliderRecord* b = recordOf(w1->getCollisionShape());
  if (!a || !b) return true;
  p.m_index0 = static_cast<int>(a->serial);
  p.m_index1 = static_cast<int>(b->serial);
  combineMaterials(p, a->collider->material(), b->collider->material());
  return true;
}

}  // namespace

void combineMaterials(btManifoldPoint& p, const PhysicsMaterial& a, const PhysicsMaterial& b) {
  // Bullet has one friction coefficient: each side offers the larger of its two.
  p.m_combinedFriction = combineMaterial(std::max(a.dynamicFriction, a.staticFriction), a.frictionCombine,
                                         std::max(b.dynamicFriction, b.staticFriction), b.frictionCombine);
  p.m_combinedRestitution = combineMaterial(a.bounciness, a.bounceCombine, b.bounciness, b.bounceCombine);
}

std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<std::uint64_t>(a) << 32) | b;
}

bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
  const ObjectTag* a = tagOf(static_cast<btCollisionObject*>(proxy0->m_clientObject));
  const ObjectTag* b = tagOf(static_cast<btCollisionObject*>(proxy1->m_clientObject));
  if (!a || !b) return false;
  if (!a->body && !b->body) return false;  // scenery never meets scenery
  if (a->body == b->body) return false;    // the parts of one body
  return (a->collidesWith & b->layers) != 0;
}

WorldRecord::WorldRecord(PhysicsWorld& o) : owner(o) {
  world.getPairCache()->setOverlapFilterCallback(&filter);
  world.setForceUpdateAllAabbs(false);  // sleeping bodies and still scenery keep their boxes
}

BulletCallbacks::BulletCallbacks()
    : contactAdded_(gContactAddedCallback),
      childPair_(gCompoundChildShapePairCallback),
      compoundChildPair_(gCompoundCompoundChildShapePairCallback) {
  gCompoundChildShapePairCallback = childPairFilter;
  gCompoundCompoundChildShapePairCallback = childPairFilter;
  gContactAddedCallback = contactAdded;
}

BulletCallbacks::~BulletCallbacks() {
  gContactAddedCallback = contactAdded_;
  gCompoundChildShapePairCallback = childPair_;
  gCompoundCompoundChildShapePairCallback = compoundChildPair_;
}

WorldRecord::~WorldRecord() {
  assert(colliders.empty() && bodies.empty() && joints.empty() && "the scene goes before the physics world");
}

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(&engine) {
  engine.onPhase(Phase::FixedStep, [this] { physicsStep(engine_->time().deltaTime); });
  engine.onPhase(Phase::FrameEnd, [this] { endOfFrame(); });
  std::fill(std::begin(masks_), std::end(masks_), kAllLayers);
  world_ = std::make_unique<WorldRecord>(*this);
  world_->world.setGravity(toBt(gravity_));
}

PhysicsWorld::~PhysicsWorld() { world_->compactLists(); }

void PhysicsWorld::setGravity(const glm::vec3& g) {
  gravity_ = g;
  world_->world.setGravity(toBt(g));
  for (RigidBody* rb : world_->bodies)
    if (rb) rb->record_->configDirty = true;
}

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
  assert(a >= 0 && a < 32 && b >= 0 && b < 32);
  if (layersCollide(a, b) == collide) return;
  if (collide) {
    masks_[a] |= layerBit(b);
    masks_[b] |= layerBit(a);
  } else {
    masks_[a] &= ~layerBit(b);
    masks_[b] &= ~layerBit(a);
  }
  // Every object's filter is rebuilt at the next sync.
  for (Collider* c : world_->colliders)
    if (c) c->record_->dirty = true;
}

// ---- registry ----

void PhysicsWorld::adopt(Collider* c) {
  WorldRecord& w = *world_;
  ColliderRecord& cr = *c->record_;
  cr.collider = c;
  cr.masks = masks_;
  cr.serial = w.nextSerial++;
  cr.slot = w.colliders.size();
  w.colliders.push_back(c);
  w.bySerial.emplace(cr.serial, c);
  w.structureChanged = true;
}

void PhysicsWorld::adopt(RigidBody* b) {
  WorldRecord& w = *world_;
  BodyRecord& r = *b->record_;
  r.tag.body = b;
  r.body->setUserPointer(&r.tag);
  r.slot = w.bodies.size();
  w.bodies.push_back(b);
  w.structureChanged = true;
}

void PhysicsWorld::adopt(Joint* j) {
  WorldRecord& w = *world_;
  j->record_->slot = w.joints.size();
  w.joints.push_back(j);
  w.structureChanged = true;
}

void PhysicsWorld::forget(Collider* c) {
  WorldRecord& w = *world_;
  ColliderRecord& cr = *c->record_;
  w.detachCollider(c);
  w.forgetPairsOf(cr.serial);
  w.bySerial.erase(cr.serial);
  w.colliders[cr.slot] = nullptr;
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
  for (Collider* c : w.colliders)
    if (c && c->record_->owner == b) c->record_->owner = nullptr;
  for (Joint* j : w.joints)
    if (j && j->record_->own == b) j->record_->own = nullptr;
  w.bodies[r.slot] = nullptr;
  w.listsHaveHoles = w.structureChanged = w.orderDirty = true;
}

void PhysicsWorld::forget(Joint* j) {
  WorldRecord& w = *world_;
  JointRecord& jr = *j->record_;
  if (jr.constraint) w.world.removeConstraint(jr.constraint.get());
  jr.constraint.reset();
  w.joints[jr.slot] = nullptr;
  w.listsHaveHoles = true;
}

// ---- stepping ----

void PhysicsWorld::syncFromScene() { world_->sync(engine_->time().fixedDeltaTime); }

void PhysicsWorld::physicsStep(float dt) {
  if (dt <= 0) return;
  WorldRecord& w = *world_;
  w.sync(dt);
  {
    BulletCallbacks callbacks;
    w.world.stepSimulation(dt, 0);  // exactly one step of dt
  }
  ++w.stepCount;
  w.writeBack();
  w.gatherEvents();
  w.deliverEvents();
}

void PhysicsWorld::endOfFrame() { world_->correctDrawing(engine_->fixedStepFraction()); }

void WorldRecord::correctDrawing(float fraction) {
  for (const Ref<Node>& n : corrected)
    if (n) n->setDrawCorrection(nullptr);
  corrected.clear();
  for (RigidBody* rb : bodies) {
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
    corrected.emplace_back(&node);
  }
}

void WorldRecord::writeBack() {
  if (orderDirty) {
    writeOrder.clear();
    for (RigidBody* rb : bodies)
      if (rb && rb->record_->inWorld) writeOrder.push_back(rb);
    for (RigidBody* rb : writeOrder) rb->record_->depth = depthOf(rb->node());
    std::stable_sort(writeOrder.begin(), writeOrder.end(),
                     [](RigidBody* a, RigidBody* b) { return a->record_->depth < b->record_->depth; });
    orderDirty = false;
  }
  // Parents first, so that a child's world pose is set against its parent's new one.
  written.clear();
  for (RigidBody* rb : writeOrder) {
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
        written.push_back(rb);
      }
    } else if (b.isActive()) {
      r.current = toPose(b.getWorldTransform() * r.offset.inverse());
      rb->node().setPositionAndRotation(r.current.position, r.current.rotation);
      written.push_back(rb);
    }
  }
  // Signatures after all the writes: a child's includes its parent's new placement.
  for (RigidBody* rb : written) {
    BodyRecord& r = *rb->record_;
    r.signature = rb->node().worldVersion();
    const btTransform bodyToNode = r.body->getWorldTransform() * r.offset.inverse();
    for (Collider* t : r.triggers) t->record_->object->setWorldTransform(bodyToNode * t->record_->inNode);
  }
}

Collider* WorldRecord::colliderOf(const btCollisionObject* o, int serial) const {
  const ObjectTag* tag = tagOf(o);
  if (!tag) return nullptr;
  if (tag->collider) return tag->collider;
  auto it = bySerial.find(static_cast<std::uint32_t>(serial));
  if (it == bySerial.end()) return nullptr;
  Collider* c = it->second;
  return c->record_->inWorld && c->record_->owner == tag->body && !c->isTrigger() ? c : nullptr;
}

glm::vec3 WorldRecord::stepVelocityOf(const Collider* c) const {
  return c->record_->owner ? c->record_->owner->record_->stepVelocity : glm::vec3(0.0f);
}

void WorldRecord::forgetPairsOf(std::uint32_t serial) {
  for (auto it = touching.begin(); it != touching.end();) {
    if ((it->first >> 32) == serial || (it->first & 0xffffffffu) == serial) it = touching.erase(it);
    else ++it;
  }
}

void WorldRecord::gatherEvents() {
  events.clear();
  std::unordered_map<std::uint64_t, std::size_t> fresh;  // pair key -> its event this step
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    if (n == 0) continue;
    const ObjectTag* t0 = tagOf(m->getBody0());
    const ObjectTag* t1 = tagOf(m->getBody1());
    if (!t0 || !t1) continue;
    const bool trigger = t0->trigger || t1->trigger;
    if (t0->collider && t1->collider && t0->collider != t1->collider) {
      // One collider on each side: the whole manifold is one pair, and usually a known one.
      auto known = touching.find(pairKey(t0->collider->record_->serial, t1->collider->record_->serial));
      if (known != touching.end() && known->second.trigger == trigger) {
        known->second.seen = stepCount;
        continue;
      }
    }
    for (int k = 0; k < n; ++k) {
      const btManifoldPoint& p = m->getContactPoint(k);
      Collider* c0 = colliderOf(m->getBody0(), p.m_index0);
      Collider* c1 = colliderOf(m->getBody1(), p.m_index1);
      if (!c0 || !c1) {
        c0 = colliderOf(m->getBody0(), p.m_index1);
        c1 = colliderOf(m->getBody1(), p.m_index0);
      }
      if (!c0 || !c1 || c0 == c1) continue;
      const std::uint64_t key = pairKey(c0->record_->serial, c1->record_->serial);
      auto f = fresh.find(key);
      if (f == fresh.end()) {
        auto known = touching.find(key);
        if (known != touching.end() && known->second.trigger == trigger) {
          known->second.seen = stepCount;
          continue;
        }
        // Begins when the shapes overlap or, for solids, when the solver had to push them apart.
        const bool begins = p.getDistance() <= 0 || (!trigger && p.getAppliedImpulse() > 0);
        if (!begins) continue;
        touching[key] = {stepCount, trigger};
        f = fresh.emplace(key, events.size()).first;
        Event e;
        const bool firstIsA = c0->record_->serial < c1->record_->serial;
        Collider* a = firstIsA ? c0 : c1;
        Collider* b = firstIsA ? c1 : c0;
        e.a = a;
        e.b = b;
        e.bodyA = a->record_->owner;
        e.bodyB = b->record_->owner;
        e.key = key;
        e.trigger = trigger;
        e.velocityA = stepVelocityOf(a);
        e.velocityB = stepVelocityOf(b);
        events.push_back(std::move(e));
      }
      if (trigger) continue;
      Event& e = events[f->second];
      const bool c0IsA = e.a.raw() == c0;
      // Bullet's normal points from body1 toward body0.
      const glm::vec3 toward0 = toGlm(p.m_normalWorldOnB);
      const ContactPoint on1{toGlm(p.m_positionWorldOnB), toward0, p.getDistance()};
      const ContactPoint on0{toGlm(p.m_positionWorldOnA), -toward0, p.getDistance()};
      e.pointsForA.push_back(c0IsA ? on1 : on0);
      e.pointsForB.push_back(c0IsA ? on0 : on1);
    }
  }
  // Pairs not seen in this step have separated.
  for (auto it = touching.begin(); it != touching.end();) {
    if (it->second.seen != stepCount) it = touching.erase(it);
    else ++it;
  }
  std::sort(events.begin(), events.end(), [](const Event& x, const Event& y) { return x.key < y.key; });
}

namespace {

// The components told of a collider's event: those of its node and, when different, of its body's node.
std::vector<Ref<Component>> receiversOf(Collider* c, RigidBody* body) {
  std::vector<Ref<Component>> out;
  auto add = [&out](Node& n) {
    for (auto& comp : n.components()) out.emplace_back(comp.get());
  };
  add(c->node());
  if (body && &body->node() != &c->node()) add(body->node());
  return out;
}

bool listening(const Component* c) {
  return present(c) && !c->destroyPending() && !c->node().destroyPending() && c->isActiveAndEnabled();
}

}  // namespace

void WorldRecord::deliverEvents() {
  std::vector<Event> batch;
  batch.swap(events);
  for (Event& e : batch) {
    for (int side = 0; side < 2; ++side) {
      Collider* self = (side == 0 ? e.a : e.b).get();
      Collider* other = (side == 0 ? e.b : e.a).get();
      if (!self || !other || self->destroyPending() || self->node().destroyPending()) continue;
      RigidBody* selfBody = (side == 0 ? e.bodyA : e.bodyB).get();
      RigidBody* otherBody = (side == 0 ? e.bodyB : e.bodyA).get();
      const auto receivers = receiversOf(self, selfBody);
      if (e.trigger) {
        for (const auto& r : receivers)
          if (listening(r.get()) && present(other)) r->onTriggerBegin(*other);
        continue;
      }
      Collision col;
      col.collider = self;
      col.rigidbody = selfBody;
      col.otherCollider = other;
      col.otherRigidbody = otherBody;
      col.relativeVelocity = side == 0 ? e.velocityA - e.velocityB : e.velocityB - e.velocityA;
      col.contacts = side == 0 ? e.pointsForA : e.pointsForB;
      for (const auto& r : receivers)
        if (listening(r.get()) && present(other)) r->onContactBegin(col);
    }
  }
}

PhysicsStats PhysicsWorld::stats() const {
  PhysicsStats s;
  for (RigidBody* rb : world_->bodies) {
    if (!rb || !rb->record_->inWorld) continue;
    ++s.bodies;
    if (!rb->kinematic_ && rb->record_->body->isActive()) ++s.awakeBodies;
  }
  for (Collider* c : world_->colliders)
    if (c && c->record_->inWorld) ++s.colliders;
  s.touchingPairs = static_cast<int>(world_->touching.size());
  return s;
}

}  // namespace engine
