#include <cmath>

#include "tests/engine/physics/physics_support.h"
#include "tests/param_names.h"

namespace {

using test_names::PrintTo;

using physics_test::PhysicsTest;

// A lasso's hold: a kinematic anchor swung around a pivot by its parent node.
struct Swing {
  engine::Node* pivot;
  engine::Node* anchor;
  engine::ConfigurableJoint* joint;
};

class JointTest : public PhysicsTest {
protected:
  Swing swing(engine::RigidBody* held) {
    engine::Node* pivot = scene.createNode("pivot");
    pivot->setPosition({0, 3, 0});
    engine::Node* anchor = scene.createNode("anchor", pivot);
    anchor->setLocalPosition({2, 0, 0});
    anchor->addComponent<engine::RigidBody>()->setKinematic(true);
    auto* joint = anchor->addComponent<engine::ConfigurableJoint>();
    joint->setConnectedBody(held);
    return {pivot, anchor, joint};
  }
  void turn(Swing& s, float degreesPerStep, int n) {
    for (int i = 0; i < n; ++i) {
      s.pivot->setLocalRotation(s.pivot->localRotation() * glm::angleAxis(glm::radians(degreesPerStep), glm::vec3(0, 1, 0)));
      steps(1);
    }
  }
};

TEST_F(JointTest, AHeldBodyFollowsAKinematicAnchorSwungAroundAPivot) {
  auto* held = ball("held", {2, 2, 0}, 0.25f, 10.0f);  // tied 1 m below the anchor
  Swing s = swing(held);
  auto bearing = [](glm::vec3 p) { return std::atan2(p.z, p.x); };
  float worstStretch = 0, travelled = 0, last = bearing(held->node().position());
  for (int i = 0; i < 90; ++i) {  // a full turn in under two seconds
    turn(s, 4, 1);
    const glm::vec3 h = held->node().position(), a = s.anchor->position();
    worstStretch = std::max(worstStretch, std::abs(glm::length(h - a) - 1.0f));
    float d = bearing(h) - last;
    if (d > glm::pi<float>()) d -= 2 * glm::pi<float>();
    if (d < -glm::pi<float>()) d += 2 * glm::pi<float>();
    travelled += d;
    last = bearing(h);
  }
  EXPECT_LT(worstStretch, 0.12f);  // whipped round at 7 m/s the tie gives a little, never lets go
  EXPECT_NEAR(std::abs(travelled), 2 * glm::pi<float>(), glm::radians(40.0f));  // it went round with the anchor
  EXPECT_GT(held->speed(), 4.0f);            // carried at about the anchor's 7 m/s
}

// Ways a held body ends up metres from where its joint holds it in one step.
enum class Gap { ConnectedAway, AnchorJumps };
void PrintTo(Gap g, std::ostream* os) { *os << (g == Gap::ConnectedAway ? "ConnectedAway" : "AnchorJumps"); }

class JointGapTest : public JointTest, public ::testing::WithParamInterface<Gap> {};

TEST_P(JointGapTest, AHeldBodyFarFromItsAnchorIsReeledInInsteadOfThrown) {
  physics.setGravity(glm::vec3(0));
  auto* held = ball("held", {0, 3, 0}, 0.25f, 10.0f);
  engine::Node* anchor = scene.createNode("anchor");
  anchor->addComponent<engine::RigidBody>()->setKinematic(true);
  auto* joint = anchor->addComponent<engine::ConfigurableJoint>();
  joint->setAutoConfigureConnectedAnchor(false);  // the body's origin is held on the anchor
  if (GetParam() == Gap::ConnectedAway) {
    anchor->setPosition({0, 3, -3});
    joint->setConnectedBody(held);
  } else {
    anchor->setPosition({0, 3, 0});
    joint->setConnectedBody(held);
    steps(3);
    anchor->setPosition({0, 3, -3});  // a jump: no sweep at 150 m/s that throws the body along
  }
  float fastest = 0;
  for (int i = 0; i < 30; ++i) {
    steps(1);
    fastest = std::max(fastest, held->speed());
  }
  EXPECT_LT(fastest, 22.0f) << "metres per second: reeled at the joint's 20 m/s, not thrown at a one-step 120";
  EXPECT_NEAR(held->node().position().z, -3.0f, 0.05f) << "and it is held on the anchor";
  EXPECT_LT(held->speed(), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Gaps, JointGapTest, ::testing::Values(Gap::ConnectedAway, Gap::AnchorJumps),
                         [](const auto& p) { return p.param == Gap::ConnectedAway ? "ConnectedAway" : "AnchorJumps"; });

TEST_F(JointTest, ClearingTheConnectedBodyLetsItFlyFree) {
  auto* held = ball("held", {2, 2, 0}, 0.25f, 10.0f);
  Swing s = swing(held);
  turn(s, 4, 45);
  s.joint->setConnectedBody(nullptr);
  const glm::vec3 v = held->velocity();
  const glm::vec3 p = held->node().position();
  turn(s, 4, 25);  // half a second more of swinging: no longer felt
  const glm::vec3 expected = p + v * 0.5f + glm::vec3(0, -9.81f, 0) * 0.125f;
  EXPECT_LT(glm::length(held->node().position() - expected), 0.15f);
}

TEST_F(JointTest, AFixedJointCarriesABodyAlongWithItsPose) {
  engine::Node* carrier = scene.createNode("carrier");
  carrier->addComponent<engine::BoxCollider>(glm::vec3(1));
  auto* carrierBody = carrier->addComponent<engine::RigidBody>();
  carrierBody->setKinematic(true);
  auto* rider = ball("rider", {0, 1, 0}, 0.2f, 0.1f);
  auto* fixed = rider->node().addComponent<engine::FixedJoint>();
  fixed->setConnectedBody(carrierBody);
  for (int i = 1; i <= 50; ++i) {
    carrier->setPositionAndRotation({i * 0.05f, 0, 0}, glm::angleAxis(glm::radians(i * 1.0f), glm::vec3(0, 0, 1)));
    steps(1);
  }
  const glm::vec3 expected = carrier->transformPoint({0, 1, 0});
  EXPECT_LT(glm::length(rider->node().position() - expected), 0.05f);
}

TEST_F(JointTest, AHingeKeepsItsLimitsUnderGravity) {
  engine::Node* bar = scene.createNode("bar");
  bar->setPosition({0.5f, 2, 0});
  bar->addComponent<engine::BoxCollider>(glm::vec3(1, 0.1f, 0.1f));
  bar->addComponent<engine::RigidBody>()->setMass(3.5f);
  auto* hinge = bar->addComponent<engine::HingeJoint>();  // to the world, at the bar's left end
  hinge->setAnchor({-0.5f, 0, 0});
  hinge->setAxis({0, 0, 1});
  hinge->setSecondaryAxis({1, 0, 0});
  hinge->setLimits(-30, 30);
  seconds(3);
  EXPECT_NEAR(hinge->angle(), -30.0f, 3.0f);  // hanging on its stop, not down
  EXPECT_NEAR(bar->position().y, 2 - 0.5f * std::sin(glm::radians(30.0f)), 0.03f);
}

// Three parts of a 70 kg figure (torso, thigh, shin) dropped at 50 Hz: the joints hold and the
// pile comes to rest and sleeps.
TEST_F(JointTest, ARagdollLimbOfHumanMassesStaysTogetherAndFallsAsleep) {
  ground();
  auto part = [&](const char* name, float y, float halfLength, float radius, float mass) {
    engine::Node* n = scene.createNode(name);
    n->setPosition({0, y, 0});
    n->addComponent<engine::CapsuleCollider>(radius, 2 * halfLength + 2 * radius);
    auto* rb = n->addComponent<engine::RigidBody>();
    rb->setMass(mass);
    return rb;
  };
  auto* torso = part("torso", 2.0f, 0.2f, 0.15f, 30);
  auto* thigh = part("thigh", 1.3f, 0.2f, 0.08f, 7);
  auto* shin = part("shin", 0.8f, 0.2f, 0.06f, 3.5f);
  auto* hip = thigh->node().addComponent<engine::ConeTwistJoint>();
  hip->setAnchor({0, 0.3f, 0});
  hip->setAxis({0, 1, 0});
  hip->setSecondaryAxis({1, 0, 0});
  hip->setLimits(60, 30, 20);
  hip->setConnectedBody(torso);
  auto* knee = shin->node().addComponent<engine::HingeJoint>();
  knee->setAnchor({0, 0.25f, 0});
  knee->setAxis({1, 0, 0});
  knee->setSecondaryAxis({0, 1, 0});
  knee->setLimits(0, 120);
  knee->setConnectedBody(thigh);
  torso->setAngularVelocity({2, 0, 1});

  double maxGap = 0;
  for (int i = 0; i < 600; ++i) {
    steps(1);
    const glm::vec3 hipA = thigh->node().transformPoint({0, 0.3f, 0});
    const glm::vec3 kneeA = shin->node().transformPoint({0, 0.25f, 0});
    const glm::vec3 kneeB = thigh->node().transformPoint({0, -0.25f, 0});
    maxGap = std::max<double>(maxGap, glm::length(kneeA - kneeB));
    ASSERT_TRUE(std::isfinite(hipA.x) && std::isfinite(kneeA.y));
  }
  EXPECT_LT(maxGap, 0.08);  // joints give a little on impact; a failure is metres
  EXPECT_GT(torso->node().position().y, 0.0f);  // on the ground, not through it
  EXPECT_TRUE(torso->isSleeping() && thigh->isSleeping() && shin->isSleeping());
}

}  // namespace
