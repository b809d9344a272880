// Ray casts and sphere overlaps.
#include <algorithm>

#include "engine/physics/world_record.h"

namespace engine {

namespace {

constexpr float kLongestRay = 1e4f;  // metres: "as far as it goes"

// Gives null for an object that carries no tag, and mayHold turns such an object away.
const ObjectTag* tagOf(const btCollisionObject* o) { return static_cast<const ObjectTag*>(o->getUserPointer()); }

// buildPrimitives puts the ColliderRecord on each primitive shape. A compound shape gets no such
// pointer, so this must be given the primitive that was met, not the whole body's shape.
Collider* leafCollider(const btCollisionShape* s) {
  auto* r = static_cast<const ColliderRecord*>(s->getUserPointer());
  return r ? r->collider : nullptr;
}

// The collider a query met: the object's own, or the part of a body's compound shape it met.
Collider* colliderHit(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* part) {
  return WorldRecord::colliderOf(o, part ? part->m_triangleIndex : -1);
}

// The exact test for one collider, after mayHold has let its object through. For layer 3 and mask
// 8, (8 >> 3) & 1 is 1, so the collider counts.
bool wanted(const Collider* c, std::uint32_t layerMask, bool hitTriggers) {
  return WorldRecord::live(c) && ((layerMask >> c->node().layer()) & 1u) && (hitTriggers || !c->isTrigger());
}

// A coarse test before any geometry is looked at. A body's tag holds the union of its solids'
// layers: with parts on layers 0 and 3 it is 9, so mask 8 lets the whole body through and wanted
// must still reject the part on layer 0.
bool mayHold(const btBroadphaseProxy* proxy, std::uint32_t layerMask, bool hitTriggers) {
  const ObjectTag* t = tagOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  return t && (t->layers & layerMask) && (hitTriggers || !t->trigger);
}

struct NearestRay final : btCollisionWorld::ClosestRayResultCallback {
  NearestRay(const btVector3& from, const btVector3& to, std::uint32_t mask, bool triggers)
      : ClosestRayResultCallback(from, to), layerMask(mask), hitTriggers(triggers) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override { return mayHold(proxy, layerMask, hitTriggers); }

  // An unwanted collider leaves the closest fraction as it was, so the ray goes on through it. A
  // wanted one lets the base class shorten the ray, and hit then stays in step with the stored
  // point and normal.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    Collider* c = colliderHit(r.m_collisionObject, r.m_localShapeInfo);
    if (!c || !wanted(c, layerMask, hitTriggers)) return m_closestHitFraction;
    hit = c;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }

  std::uint32_t layerMask;
  bool hitTriggers;
  Collider* hit = nullptr;
};

struct SphereOverlap final : btCollisionWorld::ContactResultCallback {
  SphereOverlap(const btCollisionObject* p, std::uint32_t mask, bool triggers)
      : probe(p), layerMask(mask), hitTriggers(triggers) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override { return mayHold(proxy, layerMask, hitTriggers); }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    // Bullet also reports points where the two shapes are still a small gap apart; a positive
    // distance is such a gap, not an overlap.
    if (cp.getDistance() > 0) return 0;
    // The probe can come as either of the two objects, so the collider is looked for on the side
    // that is not the probe.
    const btCollisionObjectWrapper* other = w0->getCollisionObject() == probe ? w1 : w0;
    Collider* c = leafCollider(other->getCollisionShape());
    if (c && wanted(c, layerMask, hitTriggers)) found.push_back(c);
    return 0;
  }

  const btCollisionObject* probe;
  std::uint32_t layerMask;
  bool hitTriggers;
  std::vector<Collider*> found;
};

// Gathers every object a swept sphere meets with its earliest fraction; the closest-hit fraction
// stays at 1 so that no object hides the ones behind it.
struct SweepAll final : btCollisionWorld::ConvexResultCallback {
  SweepAll(std::uint32_t mask, bool triggers) : layerMask(mask), hitTriggers(triggers) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override { return mayHold(proxy, layerMask, hitTriggers); }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
    Collider* c = colliderHit(r.m_hitCollisionObject, r.m_localShapeInfo);
    if (c && wanted(c, layerMask, hitTriggers)) found.push_back({c, r.m_hitFraction});
    return m_closestHitFraction;
  }

  std::uint32_t layerMask;
  bool hitTriggers;
  std::vector<std::pair<Collider*, float>> found;
};

}  // namespace

// The flags are read afresh because the last sync may lie earlier in the frame: a collider
// disabled since then is still in the Bullet world but must not be reported.
bool WorldRecord::live(const Collider* c) {
  return c && c->record_->inWorld && c->isActiveAndEnabled() && !c->destroyPending() && !c->node().destroyPending();
}

// A node that merely moved after this frame's sync is still met at its old place until the next
// sync.
void WorldRecord::syncForQuery() {
  // Once a frame, or when something was made or destroyed: 200 rays a frame must not each walk the scene.
  if (structureChanged || syncedFrame != owner.engine().time().frameCount) sync(owner.engine().time().fixedDeltaTime);
}

bool PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, std::uint32_t layerMask,
                           RaycastHit& hit, QueryTriggers triggers) {
  // Cleared before the early returns, so a miss never leaves an earlier hit in the caller's
  // struct.
  hit = RaycastHit{};
  const float length = glm::length(direction);
  if (length <= 0 || maxDistance <= 0) return false;
  world_->syncForQuery();
  // Keeps the end point finite when the caller passes infinity. Bullet's hit fraction is a share
  // of this length, so the distance below is scaled by reach, not maxDistance: fraction 0.25 of a
  // 40 m ray is 10 m.
  const float reach = std::min(maxDistance, kLongestRay);
  const btVector3 from = toBt(origin);
  const btVector3 to = toBt(origin + direction / length * reach);
  const bool hitTriggers = triggers == QueryTriggers::Collide || (triggers == QueryTriggers::WorldDefault && queriesHitTriggers_);
  NearestRay ray(from, to, layerMask, hitTriggers);
  BulletCallbacks callbacks;
  world_->world.rayTest(from, to, ray);
  if (!ray.hasHit() || !ray.hit) return false;
  hit.collider = ray.hit;
  hit.rigidbody = ray.hit->record_->owner;
  hit.point = toGlm(ray.m_hitPointWorld);
  hit.normal = glm::normalize(toGlm(ray.m_hitNormalWorld));
  hit.distance = ray.m_closestHitFraction * reach;
  return true;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const glm::vec3& centre, float radius, std::uint32_t layerMask,
                                                   QueryTriggers triggers) {
  if (radius <= 0) return {};
  world_->syncForQuery();
  btSphereShape sphere(radius);
  // The probe is tested against the world without being added to it, so it can live on the stack
  // and needs no removal.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(centre)));
  const bool hitTriggers = triggers == QueryTriggers::Collide || (triggers == QueryTriggers::WorldDefault && queriesHitTriggers_);
  SphereOverlap overlap(&probe, layerMask, hitTriggers);
  BulletCallbacks callbacks;
  world_->world.contactTest(&probe, overlap);
  auto& found = overlap.found;
  // A collider is pushed once per contact point. Sorting by serial puts its copies side by side
  // for unique, and gives creation order instead of an order that depends on addresses.
  std::sort(found.begin(), found.end(),
            [](const Collider* a, const Collider* b) { return a->record_->serial < b->record_->serial; });
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

std::vector<SphereCastHit> PhysicsWorld::sphereCastAll(const glm::vec3& from, const glm::vec3& to, float radius,
                                                      std::uint32_t layerMask, QueryTriggers triggers) {
  if (radius <= 0) return {};
  std::vector<std::pair<Collider*, float>> met;
  // The sweep does not report what the sphere already overlaps where it starts.
  for (Collider* c : overlapSphere(from, radius, layerMask, triggers)) met.push_back({c, 0.0f});
  const glm::vec3 path = to - from;
  const float length = glm::length(path);
  // A path of almost no length has nothing to sweep; the overlaps at the start are then the whole
  // answer.
  if (length > 1e-6f) {
    const bool hitTriggers = triggers == QueryTriggers::Collide || (triggers == QueryTriggers::WorldDefault && queriesHitTriggers_);
    btSphereShape sphere(radius);
    SweepAll sweep(layerMask, hitTriggers);
    world_->world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), toBt(from)),
                                  btTransform(btQuaternion::getIdentity(), toBt(to)), sweep);
    met.insert(met.end(), sweep.found.begin(), sweep.found.end());
  }
  // Nearest first; ties (several met at the start) in creation order, so the answer is stable.
  std::stable_sort(met.begin(), met.end(), [](const auto& a, const auto& b) {
    if (a.second != b.second) return a.second < b.second;
    return a.first->record_->serial < b.first->record_->serial;
  });
  std::vector<SphereCastHit> hits;
  // The list is sorted by fraction, so the first entry of a collider is its earliest: one met at 0
  // by the overlap and at 0.4 by the sweep is kept at 0.
  for (auto& [c, fraction] : met) {
    bool seen = false;
    for (auto& h : hits) seen = seen || h.collider == c;
    if (seen) continue;
    // The position is the sphere's centre at the moment of contact, not the point touched. On a 10
    // m path, fraction 0.3 gives a centre 3 m along and a distance of 3.
    hits.push_back({c, c->record_->owner, from + path * fraction, fraction * length});
  }
  return hits;
}

}  // namespace engine
