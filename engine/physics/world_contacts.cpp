// Contacts: which colliders a Bullet contact joins, their materials, the layer filter, and the
// begin events of a step, gathered after it and delivered in a stable order.
#include <algorithm>
#include <mutex>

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

// Every new contact point takes the combined material of the two colliders it joins (each Bullet
// shape names its collider's record in its user pointer).
bool contactAdded(btManifoldPoint& p, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1, int,
                  int) {
  const ColliderRecord* a = recordOf(w0->getCollisionShape());
  const ColliderRecord* b = recordOf(w1->getCollisionShape());
  if (!a || !b) return true;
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

Dispatcher::Dispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) { setNearCallback(nearCallback); }

void Dispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info, btDispatcher* d) {
  if (++pass == 0) pass = 1;  // 0 marks a pair no pass has seen
  btCollisionDispatcher::dispatchAllCollisionPairs(pairs, info, d);
}

bool Dispatcher::stillSinceLastPass(const btCollisionObject& o) const {
  ObjectTag* tag = tagOf(&o);
  if (!tag) return false;
  if (tag->seenPass != pass) {
    tag->stillSincePass = tag->seenPass + 1 == pass && tag->seenPose == o.getWorldTransform();
    tag->seenPose = o.getWorldTransform();
    tag->seenPass = pass;
  }
  return tag->stillSincePass;
}

void Dispatcher::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
  auto& self = static_cast<Dispatcher&>(d);
  const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (!d.needsCollision(o0, o1)) return;  // Bullet would not look at it either
  const auto lastPass = static_cast<std::uint32_t>(pair.m_internalTmpValue);
  pair.m_internalTmpValue = static_cast<int>(self.pass);
  const bool still0 = self.stillSinceLastPass(*o0);
  const bool still1 = self.stillSinceLastPass(*o1);
  const bool unsolved = o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject();
  const bool convex = o0->getCollisionShape()->isConvex() && o1->getCollisionShape()->isConvex();
  if (pair.m_algorithm && lastPass + 1 == self.pass && still0 && still1 && unsolved && convex &&
      info.m_dispatchFunc == btDispatcherInfo::DISPATCH_DISCRETE)
    return;
  defaultNearCallback(pair, d, info);
}

namespace {

// What Bullet held before ours, and how many steps and queries use ours now.
struct Installed {
  std::mutex mutex;
  int users = 0;
  ContactAddedCallback contactAdded = nullptr;
  btShapePairCallback childPair = nullptr;
  btShapePairCallback compoundChildPair = nullptr;
};

Installed& installed() {
  static Installed i;
  return i;
}

}  // namespace

BulletCallbacks::BulletCallbacks() {
  Installed& i = installed();
  std::lock_guard lock(i.mutex);
  if (i.users++ > 0) return;
  i.contactAdded = gContactAddedCallback;
  i.childPair = gCompoundChildShapePairCallback;
  i.compoundChildPair = gCompoundCompoundChildShapePairCallback;
  gCompoundChildShapePairCallback = childPairFilter;
  gCompoundCompoundChildShapePairCallback = childPairFilter;
  gContactAddedCallback = contactAdded;
}

BulletCallbacks::~BulletCallbacks() {
  Installed& i = installed();
  std::lock_guard lock(i.mutex);
  if (--i.users > 0) return;
  gContactAddedCallback = i.contactAdded;
  gCompoundChildShapePairCallback = i.childPair;
  gCompoundCompoundChildShapePairCallback = i.compoundChildPair;
}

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
  colliders.materialChanged = false;
}

Collider* WorldRecord::colliderOf(const btCollisionObject* o, int childIndex) {
  const ObjectTag* tag = tagOf(o);
  if (!tag) return nullptr;
  if (tag->collider) return tag->collider;
  // A body of several parts: Bullet names the part of its compound shape (-1 where none applies).
  const btCollisionShape* shape = o->getCollisionShape();
  if (!shape->isCompound()) return nullptr;
  const auto* compound = static_cast<const btCompoundShape*>(shape);
  if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
  const ColliderRecord* part = recordOf(compound->getChildShape(childIndex));
  return part ? part->collider : nullptr;
}

glm::vec3 WorldRecord::stepVelocityOf(const Collider* c) {
  return c->record_->owner ? c->record_->owner->record_->stepVelocity : glm::vec3(0.0f);
}

void WorldRecord::forgetPairsOf(Collider* c) { ++c->record_->presence; }

WorldRecord::Contacts::Touch* WorldRecord::knownTouch(std::uint64_t key, const Collider* c0, const Collider* c1,
                                                      bool trigger) {
  auto known = contacts.touching.find(key);
  if (known == contacts.touching.end() || known->second.trigger != trigger) return nullptr;
  const bool c0First = c0->record_->serial < c1->record_->serial;
  const Contacts::Touch& t = known->second;
  if (t.presenceA != (c0First ? c0 : c1)->record_->presence || t.presenceB != (c0First ? c1 : c0)->record_->presence)
    return nullptr;
  return &known->second;
}

void WorldRecord::gatherEvents() {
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
      const std::uint64_t key = pairKey(t0->collider->record_->serial, t1->collider->record_->serial);
      if (Contacts::Touch* known = knownTouch(key, t0->collider, t1->collider, trigger)) {
        known->seen = stepCount;
        continue;
      }
    }
    for (int k = 0; k < n; ++k) {
      const btManifoldPoint& p = m->getContactPoint(k);
      Collider* c0 = colliderOf(m->getBody0(), p.m_index0);
      Collider* c1 = colliderOf(m->getBody1(), p.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      const std::uint64_t key = pairKey(c0->record_->serial, c1->record_->serial);
      auto f = fresh.find(key);
      if (f == fresh.end()) {
        if (Contacts::Touch* known = knownTouch(key, c0, c1, trigger)) {
          known->seen = stepCount;
          continue;
        }
        // Begins when the shapes overlap or, for solids, when the solver had to push them apart.
        const bool begins = p.getDistance() <= 0 || (!trigger && p.getAppliedImpulse() > 0);
        if (!begins) continue;
        const bool firstIsA = c0->record_->serial < c1->record_->serial;
        Collider* a = firstIsA ? c0 : c1;
        Collider* b = firstIsA ? c1 : c0;
        contacts.touching[key] = {stepCount, a->record_->presence, b->record_->presence, trigger};
        f = fresh.emplace(key, contacts.events.size()).first;
        Contacts::Event e;
        e.a = a;
        e.b = b;
        e.bodyA = a->record_->owner;
        e.bodyB = b->record_->owner;
        e.key = key;
        e.trigger = trigger;
        e.velocityA = stepVelocityOf(a);
        e.velocityB = stepVelocityOf(b);
        contacts.events.push_back(std::move(e));
      }
      if (trigger) continue;
      Contacts::Event& e = contacts.events[f->second];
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
  for (auto it = contacts.touching.begin(); it != contacts.touching.end();) {
    if (it->second.seen != stepCount) it = contacts.touching.erase(it);
    else ++it;
  }
  std::sort(contacts.events.begin(), contacts.events.end(), [](const Contacts::Event& x, const Contacts::Event& y) { return x.key < y.key; });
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

void WorldRecord::deliverEvents(Event<const Collision&>& heard) {
  std::vector<Contacts::Event> batch;
  batch.swap(contacts.events);
  for (Contacts::Event& e : batch) {
    if (!e.trigger && heard.hasListeners() && e.a.get() && e.b.get()) {
      Collision col;
      col.collider = e.a.get();
      col.rigidbody = e.bodyA.get();
      col.otherCollider = e.b.get();
      col.otherRigidbody = e.bodyB.get();
      col.relativeVelocity = e.velocityA - e.velocityB;
      col.contacts = e.pointsForA;
      heard.raise(col);
    }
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

}  // namespace engine
