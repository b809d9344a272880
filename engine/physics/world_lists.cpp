// Bullet's lists of pairs, bodies and constraints, kept so that whatever leaves them costs what it
// holds, not what the world holds, and leaves them in the order Bullet itself would.
#include <algorithm>
#include <cassert>

#include "engine/physics/world_record.h"

namespace engine {

btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
  const int before = getNumOverlappingPairs();
  btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(a, b);
  if (getNumOverlappingPairs() > before) {
    partners_[a].insert(b);
    partners_[b].insert(a);
  }
  return pair;
}

void* PairCache::removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* d) {
  const int before = getNumOverlappingPairs();
  void* data = btHashedOverlappingPairCache::removeOverlappingPair(a, b, d);
  if (getNumOverlappingPairs() < before) {
    for (auto [self, other] : {std::pair{a, b}, std::pair{b, a}}) {
      auto it = partners_.find(self);
      it->second.erase(other);
      if (it->second.empty()) partners_.erase(it);
    }
  }
  return data;
}

const std::vector<int>& PairCache::pairIndicesOf(btBroadphaseProxy* proxy) {
  indices_.clear();
  auto it = partners_.find(proxy);
  if (it == partners_.end()) return indices_;
  const btBroadphasePair* first = &getOverlappingPairArray()[0];
  for (btBroadphaseProxy* other : it->second) indices_.push_back(static_cast<int>(findPair(proxy, other) - first));
  std::sort(indices_.begin(), indices_.end());
  return indices_;
}

void PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* d) {
  for (int i : pairIndicesOf(proxy)) cleanOverlappingPair(getOverlappingPairArray()[i], d);
}

void PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* d) {
  // Bullet walks the array up and removes each pair of the proxy as it meets it; a removal moves the
  // last pair into the hole, which the walk looks at next. The same removals, in the same order:
  const std::vector<int>& left = pairIndicesOf(proxy);  // nothing below changes it
  std::size_t lo = 0, hi = left.size();
  while (lo < hi) {
    const int at = left[lo];
    const bool lastIsOurs = left[hi - 1] == getNumOverlappingPairs() - 1 && hi - 1 != lo;
    const btBroadphasePair pair = getOverlappingPairArray()[at];
    removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, d);
    if (lastIsOurs) --hi;  // it stands at `at` now, the next to go
    else ++lo;
  }
}

void DynamicsWorld::addRigidBody(btRigidBody* body) {
  const int before = m_nonStaticRigidBodies.size();
  btDiscreteDynamicsWorld::addRigidBody(body);
  if (m_nonStaticRigidBodies.size() > before) body->setUserIndex2(before);
}

void DynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
  const int before = m_nonStaticRigidBodies.size();
  btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
  if (m_nonStaticRigidBodies.size() > before) body->setUserIndex2(before);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
  const int at = body->getUserIndex2();
  if (at >= 0 && at < m_nonStaticRigidBodies.size() && m_nonStaticRigidBodies[at] == body) {
    m_nonStaticRigidBodies.removeAtIndex(at);
    if (at < m_nonStaticRigidBodies.size()) m_nonStaticRigidBodies[at]->setUserIndex2(at);
  } else {
    m_nonStaticRigidBodies.remove(body);  // a static body is not listed: Bullet searches in vain too
  }
  body->setUserIndex2(-1);
  btCollisionWorld::removeCollisionObject(body);
}

void DynamicsWorld::addConstraint(btTypedConstraint* c, bool disableCollisionsBetweenLinkedBodies) {
  c->setUserConstraintId(m_constraints.size());
  btDiscreteDynamicsWorld::addConstraint(c, disableCollisionsBetweenLinkedBodies);
}

void DynamicsWorld::removeConstraint(btTypedConstraint* c) {
  const int at = c->getUserConstraintId();
  assert(at >= 0 && at < m_constraints.size() && m_constraints[at] == c && "a constraint of this world");
  m_constraints.removeAtIndex(at);
  if (at < m_constraints.size()) m_constraints[at]->setUserConstraintId(at);
  c->setUserConstraintId(-1);
  c->getRigidBodyA().removeConstraintRef(c);
  c->getRigidBodyB().removeConstraintRef(c);
}

}  // namespace engine
