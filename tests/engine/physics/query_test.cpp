#include <algorithm>

#include "tests/engine/physics/physics_support.h"

namespace {

using physics_test::PhysicsTest;

class QueryTest : public PhysicsTest {
protected:
  engine::Collider* box(const char* name, glm::vec3 at, int layer, bool trigger = false) {
    engine::Node* n = scene.createNode(name);
    n->setPosition(at);
    n->setLayer(layer);
    auto* c = n->addComponent<engine::BoxCollider>(glm::vec3(1));
    c->setTrigger(trigger);
    return c;
  }
};

TEST_F(QueryTest, ARayFindsTheNearestColliderOnItsLayersWithinReach) {
  engine::Collider* near = box("near", {0, 0, -3}, 2);
  engine::Collider* far = box("far", {0, 0, -6}, 4);
  engine::Collider* zone = box("zone", {0, 0, -1.5f}, 4, true);
  engine::RaycastHit hit;

  ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, -2}, 100, engine::kAllLayers, hit, engine::QueryTriggers::Ignore));
  EXPECT_EQ(hit.collider, near);
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
  EXPECT_NEAR(hit.point.z, -2.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, 1.0f, 1e-3f);
  EXPECT_EQ(hit.rigidbody, nullptr);

  ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, -1}, 100, engine::layerBit(4), hit, engine::QueryTriggers::Ignore));
  EXPECT_EQ(hit.collider, far);
  ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, -1}, 100, engine::layerBit(4), hit));
  EXPECT_EQ(hit.collider, zone);  // triggers count by default
  EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, -1}, 2.4f, engine::layerBit(2), hit));
  physics.setQueriesHitTriggers(false);
  ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, -1}, 100, engine::layerBit(4), hit));
  EXPECT_EQ(hit.collider, far);
  ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, -1}, 100, engine::layerBit(4), hit, engine::QueryTriggers::Collide));
  EXPECT_EQ(hit.collider, zone);

  near->setEnabled(false);  // skipped at once, before any step
  ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, -1}, 100, engine::kAllLayers, hit, engine::QueryTriggers::Ignore));
  EXPECT_EQ(hit.collider, far);
}

TEST_F(QueryTest, ASphereOverlapFindsEveryColliderOnAllLayersOnce) {
  engine::Collider* a = box("a", {1, 0, 0}, 3);
  engine::Collider* b = box("b", {-1, 0, 0}, 9);
  engine::Collider* zone = box("zone", {0, 1, 0}, 14, true);
  box("away", {10, 0, 0}, 3);
  auto* rb = ball("body", {0, -1, 0});
  rb->setUseGravity(false);
  engine::Node* part = scene.createNode("part", &rb->node());  // a second collider of the same body
  part->setLocalPosition({0, 0.3f, 0});
  auto* partCollider = part->addComponent<engine::SphereCollider>(0.2f);
  engine::Collider* ballCollider = rb->node().getComponent<engine::Collider>();

  using List = std::vector<engine::Collider*>;
  EXPECT_EQ(physics.overlapSphere({0, 0, 0}, 1.0f), (List{a, b, zone, ballCollider, partCollider}));
  EXPECT_EQ(physics.overlapSphere({0, 0, 0}, 1.0f, engine::kAllLayers, engine::QueryTriggers::Ignore),
            (List{a, b, ballCollider, partCollider}));
  EXPECT_EQ(physics.overlapSphere({0, 0, 0}, 1.0f, engine::layerBit(9)), (List{b}));
  scene.destroy(&b->node());
  EXPECT_EQ(physics.overlapSphere({0, 0, 0}, 1.0f, engine::layerBit(9)), (List{}));
}

// A fast sphere between two steps: everything on its way, nearest first, each once, whatever it is.
TEST_F(QueryTest, ASphereCastFindsEverythingOnItsPathInTheOrderMet) {
  engine::Collider* atStart = box("atStart", {0, 0, 0.5f}, 3);
  engine::Collider* far = box("far", {0.6f, 0, -8}, 3);
  engine::Collider* near = box("near", {-0.6f, 0, -3}, 3);
  box("beside", {3, 0, -5}, 3);   // out of the sphere's reach
  box("behind", {0, 0, 5}, 3);    // behind the start
  box("otherLayer", {0, 0, -5}, 5);
  box("zone", {0, 0, -6}, 3, true);
  auto* rb = ball("body", {0, 0.4f, -5.5f});
  rb->setUseGravity(false);
  engine::Node* part = scene.createNode("part", &rb->node());  // the body's second collider comes first
  part->setLocalPosition({0, 0, 0.4f});
  auto* partCollider = part->addComponent<engine::SphereCollider>(0.2f);
  engine::Collider* ballCollider = rb->node().getComponent<engine::Collider>();

  auto hits = physics.sphereCastAll({0, 0, 0}, {0, 0, -10}, 0.5f, engine::layerBit(3) | engine::layerBit(0),
                                    engine::QueryTriggers::Ignore);
  std::vector<engine::Collider*> order;
  for (auto& h : hits) order.push_back(h.collider);
  EXPECT_EQ(order, (std::vector<engine::Collider*>{atStart, near, partCollider, ballCollider, far}));
  ASSERT_EQ(hits.size(), 5u);
  EXPECT_EQ(hits[0].distance, 0.0f);
  EXPECT_NEAR(hits[1].distance, 2.0f, 0.05f);  // the sphere's front reaches the box's face at z = -2.5
  EXPECT_NEAR(hits[1].centre.z, -2.0f, 0.05f);
  EXPECT_EQ(hits[2].rigidbody, rb);
  EXPECT_NEAR(hits[4].distance, 7.0f, 0.05f);

  // A sphere that does not move still reports what it overlaps.
  auto still = physics.sphereCastAll({0, 0, -3}, {0, 0, -3}, 0.5f, engine::layerBit(3));
  ASSERT_EQ(still.size(), 1u);
  EXPECT_EQ(still[0].collider, near);
}

}  // namespace
