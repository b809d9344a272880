// The physics world's own pair cache and dynamics world take whatever leaves out of Bullet's lists
// without searching them; the lists must come out exactly as Bullet's own classes leave them (their
// order is the order the solver meets contacts, bodies and constraints in). Each test runs the same
// random history through both and compares the lists after every change.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/physics/world_record.h"

namespace {

using Pairs = std::vector<std::pair<int, int>>;

Pairs pairsOf(btOverlappingPairCache& cache) {
  Pairs out;
  const btBroadphasePairArray& a = cache.getOverlappingPairArray();
  for (int i = 0; i < a.size(); ++i) out.emplace_back(a[i].m_pProxy0->getUid(), a[i].m_pProxy1->getUid());
  return out;
}

TEST(BulletListsTest, PairsOfAProxyLeaveTheCacheInTheOrderBulletsOwnCacheLeavesThem) {
  btHashedOverlappingPairCache bulletCache;
  engine::PairCache ourCache;
  btDbvtBroadphase bullet(&bulletCache), ours(&ourCache);
  std::mt19937 rnd(5);
  std::uniform_real_distribution<float> at(0.0f, 4.0f), size(0.2f, 1.5f);
  std::vector<btBroadphaseProxy*> a, b;
  auto box = [&](btVector3& lo, btVector3& hi) {
    lo = btVector3(at(rnd), at(rnd), at(rnd));
    hi = lo + btVector3(size(rnd), size(rnd), size(rnd));
  };
  for (int i = 0; i < 150; ++i) {
    btVector3 lo, hi;
    box(lo, hi);
    a.push_back(bullet.createProxy(lo, hi, BOX_SHAPE_PROXYTYPE, nullptr, 1, -1, nullptr));
    b.push_back(ours.createProxy(lo, hi, BOX_SHAPE_PROXYTYPE, nullptr, 1, -1, nullptr));
  }
  ASSERT_GT(bulletCache.getNumOverlappingPairs(), 300) << "a crowd, with many pairs a proxy";
  ASSERT_EQ(pairsOf(bulletCache), pairsOf(ourCache));
  // Proxies leave one by one; between leavings some move, and the broadphase finds and drops pairs.
  while (!a.empty()) {
    const std::size_t k = std::uniform_int_distribution<std::size_t>(0, a.size() - 1)(rnd);
    if (rnd() % 3 == 0) {
      btVector3 lo, hi;
      box(lo, hi);
      bullet.setAabb(a[k], lo, hi, nullptr);
      ours.setAabb(b[k], lo, hi, nullptr);
      bullet.calculateOverlappingPairs(nullptr);
      ours.calculateOverlappingPairs(nullptr);
    } else {
      bulletCache.cleanProxyFromPairs(a[k], nullptr);
      ourCache.cleanProxyFromPairs(b[k], nullptr);
      bullet.destroyProxy(a[k], nullptr);
      ours.destroyProxy(b[k], nullptr);
      a.erase(a.begin() + static_cast<long>(k));
      b.erase(b.begin() + static_cast<long>(k));
    }
    ASSERT_EQ(pairsOf(bulletCache), pairsOf(ourCache)) << a.size() << " proxies left";
  }
  EXPECT_EQ(ourCache.getNumOverlappingPairs(), 0);
}

// A world of either kind with its bodies (some static, some kinematic) and point joints between them.
template <class World>
struct Scene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  World world{&dispatcher, &broadphase, &solver, &config};
  btSphereShape sphere{0.3f};
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btTypedConstraint>> joints;

  explicit Scene(int n) {
    for (int i = 0; i < n; ++i) {
      const float mass = i % 7 == 0 ? 0.0f : 1.0f;
      btVector3 inertia(0, 0, 0);
      if (mass > 0) sphere.calculateLocalInertia(mass, inertia);
      auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, &sphere, inertia));
      body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(static_cast<float>(i), 0, 0)));
      if (i % 5 == 1) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      world.addRigidBody(body.get());
      bodies.push_back(std::move(body));
    }
  }
  void join(int x, int y) {
    joints.push_back(std::make_unique<btPoint2PointConstraint>(*bodies[x], *bodies[y], btVector3(0.5f, 0, 0), btVector3(-0.5f, 0, 0)));
    world.addConstraint(joints.back().get(), true);
  }
  // Which body (by index) stands at each place of the moving bodies' list, which joint at each place of the constraints'.
  std::vector<int> bodyOrder() const {
    std::vector<int> out;
    for (int i = 0; i < world.getNonStaticRigidBodies().size(); ++i)
      for (std::size_t k = 0; k < bodies.size(); ++k)
        if (bodies[k].get() == world.getNonStaticRigidBodies()[i]) out.push_back(static_cast<int>(k));
    return out;
  }
  std::vector<int> jointOrder() const {
    std::vector<int> out;
    for (int i = 0; i < world.getNumConstraints(); ++i)
      for (std::size_t k = 0; k < joints.size(); ++k)
        if (joints[k].get() == world.getConstraint(i)) out.push_back(static_cast<int>(k));
    return out;
  }
  ~Scene() {
    for (int i = world.getNumConstraints() - 1; i >= 0; --i) world.removeConstraint(world.getConstraint(i));
    for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i) world.removeCollisionObject(world.getCollisionObjectArray()[i]);
  }
};

TEST(BulletListsTest, BodiesAndJointsLeaveTheWorldsListsInTheOrderBulletLeavesThem) {
  constexpr int N = 60;
  Scene<btDiscreteDynamicsWorld> bullet(N);
  Scene<engine::DynamicsWorld> ours(N);
  std::mt19937 rnd(9);
  for (int j = 0; j < 80; ++j) {
    const int x = static_cast<int>(rnd() % N), y = static_cast<int>((x + 1 + rnd() % (N - 1)) % N);
    bullet.join(x, y);
    ours.join(x, y);
  }
  std::vector<bool> bodyIn(N, true), jointIn(80, true);
  for (int round = 0; round < 120; ++round) {
    const bool aBody = rnd() % 2 == 0;
    const std::size_t k = rnd() % (aBody ? N : 80);
    if (aBody && bodyIn[k]) {
      for (std::size_t j = 0; j < jointIn.size(); ++j)  // Bullet wants a body's joints gone first
        if (jointIn[j] && (&bullet.joints[j]->getRigidBodyA() == bullet.bodies[k].get() ||
                           &bullet.joints[j]->getRigidBodyB() == bullet.bodies[k].get())) {
          bullet.world.removeConstraint(bullet.joints[j].get());
          ours.world.removeConstraint(ours.joints[j].get());
          jointIn[j] = false;
        }
      bullet.world.removeRigidBody(bullet.bodies[k].get());
      ours.world.removeRigidBody(ours.bodies[k].get());
      bodyIn[k] = false;
    } else if (!aBody && jointIn[k]) {
      bullet.world.removeConstraint(bullet.joints[k].get());
      ours.world.removeConstraint(ours.joints[k].get());
      jointIn[k] = false;
    } else if (aBody) {  // back in, at the end of the list
      bullet.world.addRigidBody(bullet.bodies[k].get());
      ours.world.addRigidBody(ours.bodies[k].get());
      bodyIn[k] = true;
    }
    ASSERT_EQ(bullet.bodyOrder(), ours.bodyOrder()) << "round " << round;
    ASSERT_EQ(bullet.jointOrder(), ours.jointOrder()) << "round " << round;
  }
}

}  // namespace
