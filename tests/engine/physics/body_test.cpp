#include <cmath>

#include "tests/engine/physics/physics_support.h"
#include "tests/param_names.h"

namespace {

using test_names::PrintTo;

using physics_test::PhysicsTest;
using engine::CollisionDetection;

struct WallCase {
  CollisionDetection mode;
  // True when the sphere must end on the side it came from, at x below 0.
  bool stopped;
};
void PrintTo(const WallCase& c, std::ostream* os) { *os << "detection " << static_cast<int>(c.mode); }

// WithParamInterface adds only the parameter; the test fixture itself comes from PhysicsTest.
class ContinuousTest : public PhysicsTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(ContinuousTest, AFastSphereMeetsAThinWallOnlyWhenContinuous) {
  engine::Node* wall = scene.createNode("wall");
  wall->setPosition({0, 0, 0});
  wall->addComponent<engine::BoxCollider>(glm::vec3(0.1f, 4, 4));
  // The steps land at x = -1.9, -0.7 and 0.5, so no step ends inside the wall, which spans -0.05
  // to 0.05. A check made only at the end of steps misses it.
  auto* rb = ball("bullet", {-3.1f, 0, 0}, 0.05f, 0.05f);  // 60 m/s: 1.2 m a step, twelve walls' worth
  rb->setUseGravity(false);
  rb->setCollisionDetection(GetParam().mode);
  rb->setVelocity({60, 0, 0});
  seconds(0.3);
  EXPECT_EQ(rb->node().position().x < 0, GetParam().stopped) << rb->node().position().x;
}

INSTANTIATE_TEST_SUITE_P(Modes, ContinuousTest,
                         ::testing::Values(WallCase{CollisionDetection::Discrete, false},
                                           WallCase{CollisionDetection::Continuous, true}));

TEST_F(PhysicsTest, ABouncyMaterialBouncesAndASwappedInDeadOneDoesNot) {
  ground();
  auto* rb = ball("ball", {0, 2.25f, 0});
  auto* col = rb->node().getComponent<engine::Collider>();
  // Maximum lets the ball's 0.9 win over a duller ground, and Minimum below lets its 0 win over a
  // livelier one, so the ground's own material does not decide the test.
  const engine::PhysicsMaterial bouncy{.bounciness = 0.9f, .bounceCombine = engine::MaterialCombine::Maximum};
  const engine::PhysicsMaterial dead{.bounciness = 0.0f, .bounceCombine = engine::MaterialCombine::Minimum};
  col->setMaterial(bouncy);
  auto peakAfterLanding = [&] {
    // A new listener for each run starts with no contacts, so heights before this run's first
    // landing, the drop height among them, don't count towards the peak.
    auto* l = listen(rb->node());
    float peak = -1;
    for (int i = 0; i < 100; ++i) {
      steps(1);
      if (!l->contacts.empty()) peak = std::max(peak, rb->node().position().y);
    }
    // Removed so that the second run's listener is the only one on the node.
    scene.destroy(l);
    return peak;
  };
  // The ball falls 2 m before its underside touches. At 0.9 it keeps 0.81 of that height and rises
  // about 1.6 m, which puts its centre near 1.87.
  EXPECT_GT(peakAfterLanding(), 1.2f);
  col->setMaterial(dead);
  // The velocity has to be cleared as well as the position, or the ball would carry the speed of
  // its last bounce into the second drop.
  rb->node().setPosition({0, 2.25f, 0});
  rb->setVelocity({0, 0, 0});
  steps(1);
  EXPECT_LT(peakAfterLanding(), 0.3f);
}

struct PushCase {
  engine::ForceMode mode;
  float push;
  float speed;  // expected after one step, mass 2 kg
};
void PrintTo(const PushCase& c, std::ostream* os) { *os << "mode " << static_cast<int>(c.mode) << ", push " << c.push; }

class PushTest : public PhysicsTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(PushTest, PushesChangeVelocityByTheirKind) {
  auto* rb = ball("ball", {0, 10, 0}, 0.25f, 2.0f);
  rb->setUseGravity(false);
  steps(1);
  rb->addForce({GetParam().push, 0, 0}, GetParam().mode);
  steps(1);
  EXPECT_NEAR(rb->velocity().x, GetParam().speed, 1e-3f);
}

// Impulse is divided by the mass, 10 / 2 = 5, while VelocityChange ignores it. Acceleration acts
// over the step but also ignores mass: 100 x 0.02 = 2.
INSTANTIATE_TEST_SUITE_P(Kinds, PushTest,
                         ::testing::Values(PushCase{engine::ForceMode::Impulse, 10, 5},
                                           PushCase{engine::ForceMode::VelocityChange, 10, 10},
                                           PushCase{engine::ForceMode::Force, 100, 1},  // 100 N x 0.02 s / 2 kg
                                           PushCase{engine::ForceMode::Acceleration, 100, 2}));

TEST_F(PhysicsTest, KinematicAndGravitySwitchAtRunTime) {
  auto* rb = ball("ball", {0, 10, 0});
  rb->setKinematic(true);
  seconds(0.5);
  EXPECT_FLOAT_EQ(rb->node().position().y, 10.0f);
  rb->setKinematic(false);
  seconds(0.5);
  // Half a second of free fall is about 1.23 m, so the ball should be near 8.8.
  EXPECT_LT(rb->node().position().y, 9.0f);
  rb->setUseGravity(false);
  // Switching gravity off stops further speeding up but keeps the speed already gained, about 4.9
  // m/s, so that is cleared before the height is compared.
  rb->setVelocity({0, 0, 0});
  const float y = rb->node().position().y;
  seconds(0.5);
  EXPECT_FLOAT_EQ(rb->node().position().y, y);
}

TEST_F(PhysicsTest, BodiesFollowTheirMovedOrReparentedNodes) {
  engine::Node* carrier = scene.createNode("carrier");
  engine::Node* holder = scene.createNode("holder", carrier);
  holder->setLocalPosition({1, 0, 0});
  holder->addComponent<engine::SphereCollider>(0.2f);
  auto* kin = holder->addComponent<engine::RigidBody>();
  kin->setKinematic(true);
  auto* free = ball("free", {0, 5, 0});
  free->setUseGravity(false);
  steps(1);

  carrier->setPositionAndRotation({3, 0, 0}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  steps(1);
  // The quarter turn about y takes the holder's local (1, 0, 0) to (0, 0, -1), and the carrier's
  // (3, 0, 0) is added to it.
  EXPECT_LT(glm::length(kin->pose().position - glm::vec3(3, 0, -1)), 1e-4f);
  // The holder went from (1, 0, 0) to (3, 0, -1), about 2.24 m, or 112 m/s if spread over one
  // step. The wide bound only catches runaway values.
  EXPECT_LT(glm::length(kin->velocity()), 1e3f);

  free->node().setParent(carrier, true);  // keeps its world pose
  steps(1);
  EXPECT_LT(glm::length(free->node().position() - glm::vec3(0, 5, 0)), 1e-4f);
  carrier->setPosition({3, 1, 0});  // the parent moves: the body comes along
  steps(1);
  EXPECT_LT(glm::length(free->pose().position - glm::vec3(0, 6, 0)), 1e-4f);

  // A raycast right after placing sees the body where its node is.
  engine::RaycastHit hit;
  ASSERT_TRUE(physics.raycast({0, 10, 0}, {0, -1, 0}, 20, engine::kAllLayers, hit));
  EXPECT_EQ(hit.rigidbody, free);
  // The ball's centre is at y = 6 and its radius is 0.25, so the ray from above meets its top at
  // 6.25.
  EXPECT_NEAR(hit.point.y, 6.25f, 1e-3f);
}

TEST_F(PhysicsTest, TheStepFollowsTheTimeScaleSoPhysicsKeepsFiftyStepsARealSecond) {
  auto* rb = ball("ball", {0, 100, 0});
  engine.setTimeScale(0.5f);
  for (int i = 0; i < 50; ++i) engine.frame(0.02);  // one real second
  // Each frame brings 0.02 x 0.5 = 0.01 s of game time and still runs one step, so the step itself
  // must have shrunk to 0.01 s.
  EXPECT_EQ(engine.lastFixedSteps(), 1);
  const float t = 0.5f;  // of game time
  EXPECT_NEAR(rb->node().position().y, 100 - 0.5f * 9.81f * t * t, 0.1f);
  EXPECT_NEAR(rb->velocity().y, -9.81f * t, 1e-3f);
}

TEST_F(PhysicsTest, TheRenderPoseBlendsTheLastTwoSteps) {
  auto* rb = ball("ball", {0, 10, 0});
  rb->setUseGravity(false);
  rb->setVelocity({1, 0, 0});
  steps(3);
  const engine::Pose before = rb->renderPose(0), after = rb->renderPose(1), half = rb->renderPose(0.5f);
  // Blend 0 is the older of the two poses and blend 1 the newer, one step apart: 1 m/s x 0.02 s =
  // 0.02 m.
  EXPECT_NEAR(after.position.x - before.position.x, 0.02f, 1e-5f);
  EXPECT_NEAR(half.position.x, (before.position.x + after.position.x) / 2, 1e-5f);
  EXPECT_EQ(after.position, rb->node().position());
}

TEST_F(PhysicsTest, ABodyAtRestFallsAsleepAndAPushWakesIt) {
  ground();
  auto* rb = ball("ball", {0, 0.25f, 0});
  seconds(3);
  EXPECT_TRUE(rb->isSleeping());
  EXPECT_EQ(physics.stats().awakeBodies, 0);
  rb->addForce({0, 5, 0}, engine::ForceMode::VelocityChange);
  steps(1);
  EXPECT_FALSE(rb->isSleeping());
  // At nearly 5 m/s upward one step lifts the ball almost 0.1 m, from 0.25 to about 0.35.
  EXPECT_GT(rb->node().position().y, 0.3f);
}

}  // namespace

// A kinematic body with no collider has its velocity worked out only when it is asked for or let go:
// it must read, and leave, exactly as the same body carrying a collider does.
using test_names::PrintTo;

// A kinematic body with no collider has its velocity worked out only when it is asked for or let go:
// it must read, and leave, exactly as the same body carrying a collider does.
struct BareMotionCase {
  const char* name;
  glm::vec3 glide;       // metres per step
  float turnDegrees;     // per step, about a tilted axis
  bool jumps;
  // When false, nothing asks for the velocity before the body is let go, so the release alone has
  // to work it out.
  bool readEveryStep;
};

class BareKinematicTest : public PhysicsTest, public ::testing::WithParamInterface<BareMotionCase> {};

TEST_P(BareKinematicTest, ReadsAndLeavesLikeOneWithACollider) {
  const BareMotionCase& c = GetParam();
  // Index 0 carries the collider and is the reference; index 1 is the bare one.
  engine::RigidBody* bodies[2];
  for (int i = 0; i < 2; ++i) {
    engine::Node* n = scene.createNode(i ? "bare" : "clothed");
    n->setPosition({1, 2, 3});
    if (!i) n->addComponent<engine::SphereCollider>(0.2f)->setTrigger(true);  // touches nothing
    bodies[i] = n->addComponent<engine::RigidBody>();
    bodies[i]->setKinematic(true);
    bodies[i]->setUseGravity(false);
    bodies[i]->setMovesByJumps(c.jumps);
  }
  const glm::quat turn = glm::angleAxis(glm::radians(c.turnDegrees), glm::normalize(glm::vec3(1, 2, 0.5f)));
  for (int step = 0; step < 6; ++step) {
    for (engine::RigidBody* rb : bodies)
      rb->node().setPositionAndRotation(rb->node().position() + c.glide, turn * rb->node().rotation());
    steps(1);
    if (!c.readEveryStep) continue;
    // Compared exactly, not within a tolerance: both bodies start from the same pose and get the
    // same moves.
    EXPECT_EQ(bodies[1]->velocity(), bodies[0]->velocity()) << "step " << step;
    EXPECT_EQ(bodies[1]->angularVelocity(), bodies[0]->angularVelocity()) << "step " << step;
  }
  for (engine::RigidBody* rb : bodies) rb->setKinematic(false);  // let go: it flies on with its motion
  steps(3);
  EXPECT_EQ(bodies[1]->node().position(), bodies[0]->node().position());
  EXPECT_EQ(bodies[1]->node().rotation(), bodies[0]->node().rotation());
  // Two bodies that both lost their motion would also match, so a glide must leave some speed
  // behind. Jumping bodies and cases without a glide are left out of this check.
  if (!c.jumps && c.glide != glm::vec3(0.0f)) {
    EXPECT_GT(glm::length(bodies[1]->velocity()), 0.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Motions, BareKinematicTest,
                         ::testing::Values(BareMotionCase{"Glide", {0.05f, 0, -0.02f}, 0, false, true},
                                           BareMotionCase{"Turn", {0, 0, 0}, 7, false, true},
                                           BareMotionCase{"GlideAndTurnUnread", {0.03f, 0.01f, 0}, 4, false, false},
                                           BareMotionCase{"Jump", {2, 0, 0}, 30, true, true},
                                           BareMotionCase{"Still", {0, 0, 0}, 0, false, false}),
                         [](const ::testing::TestParamInfo<BareMotionCase>& p) { return std::string(p.param.name); });
