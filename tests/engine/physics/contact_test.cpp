#include <cmath>

#include "tests/engine/physics/physics_support.h"
#include "tests/param_names.h"

namespace {

using test_names::PrintTo;

using physics_test::PhysicsTest;

TEST_F(PhysicsTest, ADroppedBallReportsOneContactBeginAtItsFallSpeedOnBothSides) {
  auto* groundListener = listen(*ground());
  const float drop = 5.0f;
  auto* rb = ball("ball", {0, drop + 0.25f, 0});
  auto* ballListener = listen(rb->node());
  seconds(3);

  ASSERT_EQ(ballListener->contacts.size(), 1u);
  ASSERT_EQ(groundListener->contacts.size(), 1u);
  const float expected = std::sqrt(2 * 9.81f * drop);
  const engine::Collision& hit = ballListener->contacts[0];
  EXPECT_NEAR(glm::length(hit.relativeVelocity), expected, expected * 0.04f);
  EXPECT_LT(hit.relativeVelocity.y, 0);  // the ball's velocity relative to the ground: downward
  EXPECT_GT(groundListener->contacts[0].relativeVelocity.y, 0);
  EXPECT_EQ(hit.otherCollider, groundListener->node().getComponent<engine::Collider>());
  EXPECT_EQ(hit.otherRigidbody, nullptr);
  EXPECT_EQ(&hit.otherNode(), &groundListener->node());
  EXPECT_EQ(groundListener->contacts[0].otherRigidbody, rb);
  ASSERT_FALSE(hit.contacts.empty());
  EXPECT_NEAR(hit.contacts[0].normal.y, 1.0f, 1e-3f);  // from the ground toward the ball
  EXPECT_NEAR(hit.contacts[0].point.y, 0.0f, 0.05f);
  EXPECT_NEAR(groundListener->contacts[0].contacts[0].normal.y, -1.0f, 1e-3f);
  EXPECT_NEAR(rb->node().position().y, 0.25f, 0.02f);  // resting on the ground, not through it
}

// The game tells contacts apart at 3 m/s; the reported speed must be exact enough to keep the sides.
class ThresholdTest : public PhysicsTest, public ::testing::WithParamInterface<float> {};

TEST_P(ThresholdTest, AContactSpeedJustUnderOrOverThreeIsToldApart) {
  ground();
  auto* rb = ball("ball", {0, 1.0f, 0});
  rb->setUseGravity(false);
  rb->setVelocity({0, -GetParam(), 0});
  auto* l = listen(rb->node());
  seconds(1);
  ASSERT_EQ(l->contacts.size(), 1u);
  const float speed = glm::length(l->contacts[0].relativeVelocity);
  EXPECT_NEAR(speed, GetParam(), 0.02f);
  EXPECT_EQ(speed > 3.0f, GetParam() > 3.0f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, ThresholdTest, ::testing::Values(2.9f, 2.97f, 3.03f, 3.1f));

TEST_F(PhysicsTest, ABouncingBallBeginsAgainOnlyAfterItHasLeftTheGround) {
  ground();
  auto* rb = ball("ball", {0, 2.25f, 0});
  auto* col = rb->node().getComponent<engine::Collider>();
  col->setMaterial({.bounciness = 0.8f, .bounceCombine = engine::MaterialCombine::Maximum});
  auto* l = listen(rb->node());
  float highestAfterFirst = 0;
  for (int i = 0; i < 150; ++i) {
    steps(1);
    if (l->contacts.size() == 1) highestAfterFirst = std::max(highestAfterFirst, rb->node().position().y);
  }
  EXPECT_GT(highestAfterFirst, 1.0f);  // it bounced well up
  ASSERT_GE(l->contacts.size(), 2u);
  EXPECT_LT(glm::length(l->contacts[1].relativeVelocity), glm::length(l->contacts[0].relativeVelocity));
}

TEST_F(PhysicsTest, LayersTheMatrixSeparatesNeverMeet) {
  ground(3);
  physics.setLayersCollide(3, 7, false);
  auto* rb = ball("ball", {0, 1.0f, 0});
  rb->node().setLayer(7);
  auto* l = listen(rb->node());
  seconds(1);
  EXPECT_TRUE(l->contacts.empty());
  EXPECT_LT(rb->node().position().y, -1.0f);  // fell through
  EXPECT_TRUE(physics.layersCollide(7, 7));
  EXPECT_FALSE(physics.layersCollide(7, 3));
}

TEST_F(PhysicsTest, ALayerChangeAtRunTimeTakesEffectOnTheNextStep) {
  ground(3);
  physics.setLayersCollide(3, 7, false);
  auto* rb = ball("ball", {0, 0.25f, 0});
  auto* l = listen(rb->node());
  seconds(1);
  ASSERT_EQ(l->contacts.size(), 1u);
  ASSERT_NEAR(rb->velocity().y, 0.0f, 0.05f);  // resting

  rb->node().setLayer(7);
  steps(1);
  EXPECT_NEAR(rb->velocity().y, -9.81f * 0.02f, 0.02f);  // unsupported in the very next step
  rb->node().setLayer(3);
  l->contacts.clear();
  steps(1);
  steps(1);
  EXPECT_EQ(l->contacts.size(), 1u);  // meeting again is a new begin
}

TEST_F(PhysicsTest, ABodyWithCollidersOnSeveralLayersFiltersEachCollider) {
  ground(3);
  physics.setLayersCollide(3, 7, false);
  engine::Node* n = scene.createNode("two-part");
  n->setPosition({0, 1, 0});
  auto* rb = n->addComponent<engine::RigidBody>();
  engine::Node* low = scene.createNode("low", n);  // ignored by the ground
  low->setLocalPosition({0, -0.5f, 0});
  low->setLayer(7);
  low->addComponent<engine::SphereCollider>(0.25f);
  engine::Node* high = scene.createNode("high", n);
  high->setLocalPosition({0, 0.5f, 0});
  high->addComponent<engine::SphereCollider>(0.25f);
  auto* lowL = listen(*low);
  auto* highL = listen(*high);
  seconds(2);
  // The low sphere passed into the ground; the high one landed and holds the body up.
  EXPECT_TRUE(lowL->contacts.empty());
  ASSERT_EQ(highL->contacts.size(), 1u);
  EXPECT_EQ(highL->contacts[0].rigidbody, rb);
  EXPECT_NEAR(high->position().y, 0.25f, 0.05f);
  // The body's own node hears its colliders' contacts too.
  auto* bodyL = listen(*n);
  rb->setVelocity({0, 3, 0});
  seconds(1.5);
  EXPECT_EQ(bodyL->contacts.size(), 1u);
}

}  // namespace

// Two still objects the solver moves neither of keep their contact without it being worked out anew;
// a jump away and back, or a move along the wall, must still be seen as Bullet would see it.
TEST_F(PhysicsTest, AKinematicBodyAgainstStillSceneryBeginsAgainOnlyAfterLeavingIt) {
  engine::Node* wall = scene.createNode("wall");
  wall->addComponent<engine::BoxCollider>(glm::vec3(0.5f, 2, 2));
  auto* wallL = listen(*wall);
  engine::Node* post = scene.createNode("post");
  post->setPosition({-0.4f, 0, 0});  // 5 cm into the wall
  post->addComponent<engine::CapsuleCollider>(0.2f, 1.5f);
  auto* rb = post->addComponent<engine::RigidBody>();
  rb->setKinematic(true);
  rb->setMovesByJumps(true);
  auto* postL = listen(*post);

  struct Move {
    const char* what;
    glm::vec3 to;
    int steps;
    std::size_t begunSoFar;
  };
  const Move moves[] = {
      {"stands against the wall", {-0.4f, 0, 0}, 10, 1},
      {"steps back off it, the pair still overlapping", {-0.5f, 0, 0}, 5, 1},
      {"and against it again", {-0.4f, 0, 0}, 10, 2},
      {"jumps away", {-5, 0, 0}, 1, 2},
      {"jumps back", {-0.4f, 0, 0}, 10, 3},
      {"slides along it, still touching", {-0.4f, 0, 0.5f}, 10, 3},
  };

  for (const Move& m : moves) {
    post->setPosition(m.to);
    steps(m.steps);
    EXPECT_EQ(postL->contacts.size(), m.begunSoFar) << m.what;
    EXPECT_EQ(wallL->contacts.size(), m.begunSoFar) << m.what;
  }
}

// A collider that leaves the simulation forgets its pairs: switched off where a sync sees it and on
// again before the next step, it begins its contact anew; switched off and on unseen, it stays in the
// contact it was in.
TEST_F(PhysicsTest, AColliderSeenLeavingTheSimulationBeginsItsContactsAgain) {
  struct Case {
    const char* what;
    bool syncBetween;
    std::size_t begun;
  };
  for (const Case& c : {Case{"a sync saw it off", true, 2}, Case{"nothing saw it off", false, 1}}) {
    engine::Engine e;
    engine::Node* wall = e.scene().createNode("wall");
    wall->addComponent<engine::BoxCollider>(glm::vec3(0.5f, 2, 2));
    engine::Node* post = e.scene().createNode("post");
    post->setPosition({-0.4f, 0, 0});  // 5 cm into the wall
    auto* collider = post->addComponent<engine::CapsuleCollider>(0.2f, 1.5f);
    post->addComponent<engine::RigidBody>()->setKinematic(true);
    auto* heard = post->addComponent<physics_test::Listener>();
    for (int i = 0; i < 5; ++i) e.frame(kStep);
    collider->setEnabled(false);
    if (c.syncBetween) e.system<engine::PhysicsWorld>().syncFromScene();
    collider->setEnabled(true);
    for (int i = 0; i < 5; ++i) e.frame(kStep);
    EXPECT_EQ(heard->contacts.size(), c.begun) << c.what;
  }
}
