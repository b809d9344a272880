#include "tests/engine/physics/physics_support.h"

namespace {

using physics_test::PhysicsTest;

TEST_F(PhysicsTest, ABodyEnteringAKinematicTriggerIsReportedOncePerEntryToBothSides) {
  engine::Node* zone = scene.createNode("zone");
  zone->addComponent<engine::BoxCollider>(glm::vec3(1))->setTrigger(true);
  zone->addComponent<engine::RigidBody>()->setKinematic(true);
  auto* zoneL = listen(*zone);
  auto* rb = ball("ball", {-3, 0, 0});
  rb->setUseGravity(false);
  rb->setVelocity({5, 0, 0});
  auto* ballL = listen(rb->node());

  seconds(1.2);  // through and out the far side, unhindered
  EXPECT_EQ(zoneL->triggers.size(), 1u);
  ASSERT_EQ(ballL->triggers.size(), 1u);
  EXPECT_EQ(ballL->triggers[0], zone->getComponent<engine::Collider>());
  EXPECT_NEAR(rb->velocity().x, 5.0f, 1e-3f);
  EXPECT_TRUE(zoneL->contacts.empty());
  EXPECT_GT(rb->node().position().x, 2.0f);

  rb->setVelocity({-5, 0, 0});  // and back through: a second entry
  seconds(1.2);
  EXPECT_EQ(zoneL->triggers.size(), 2u);
  EXPECT_EQ(ballL->triggers.size(), 2u);
}

TEST_F(PhysicsTest, ATriggerMovedIntoStillSceneryIsReportedOncePerEntry) {
  engine::Node* wall = scene.createNode("wall");
  wall->addComponent<engine::BoxCollider>(glm::vec3(0.5f, 2, 2));
  auto* wallL = listen(*wall);
  engine::Node* probe = scene.createNode("probe");
  probe->setPosition({-3, 0, 0});
  probe->addComponent<engine::SphereCollider>(0.3f)->setTrigger(true);
  probe->addComponent<engine::RigidBody>()->setKinematic(true);
  auto* probeL = listen(*probe);

  auto sweep = [&](float from, float to) {
    for (int i = 0; i <= 40; ++i) {
      probe->setPosition({from + (to - from) * i / 40.0f, 0, 0});
      steps(1);
    }
  };
  sweep(-3, -0.2f);
  EXPECT_EQ(probeL->triggers.size(), 1u);
  EXPECT_EQ(wallL->triggers.size(), 1u);
  sweep(-0.2f, -0.1f);  // still inside: nothing new
  EXPECT_EQ(probeL->triggers.size(), 1u);
  sweep(-0.1f, -3);
  sweep(-3, 0);
  EXPECT_EQ(probeL->triggers.size(), 2u);
  EXPECT_EQ(wallL->triggers.size(), 2u);
}

TEST_F(PhysicsTest, StillTriggersAndStillSceneryNeverMeet) {
  engine::Node* wall = scene.createNode("wall");
  wall->addComponent<engine::BoxCollider>(glm::vec3(2));
  engine::Node* zone = scene.createNode("zone");
  zone->addComponent<engine::BoxCollider>(glm::vec3(1))->setTrigger(true);
  auto* l = listen(*zone);
  steps(5);
  EXPECT_TRUE(l->triggers.empty());
}

TEST_F(PhysicsTest, ASolidBecomingATriggerWhileInsideAnotherTriggerIsNotReportedAgain) {
  engine::Node* zone = scene.createNode("zone");
  zone->addComponent<engine::SphereCollider>(1.0f)->setTrigger(true);
  zone->addComponent<engine::RigidBody>()->setKinematic(true);
  auto* zoneL = listen(*zone);
  auto* rb = ball("ball", {0, 0, 0});
  rb->setUseGravity(false);
  auto* ballCollider = rb->node().getComponent<engine::Collider>();
  zoneL->whenTrigger = [&](engine::Collider& other) { other.setTrigger(true); };
  steps(10);
  EXPECT_EQ(zoneL->triggers.size(), 1u);
  EXPECT_TRUE(ballCollider->isTrigger());
}

}  // namespace
