#include <cmath>
#include <functional>
#include <ostream>

#include "tests/engine/physics/physics_support.h"

namespace {

using physics_test::PhysicsTest;

// ---- a body's shape and kind changing in the same frame ----

// How the body's shape changes in the frame it also turns kinematic or dynamic.
struct SwitchCase {
  const char* name;
  std::function<void(engine::Node&)> change;
  bool toKinematic;
};
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class SwitchTest : public PhysicsTest, public ::testing::WithParamInterface<SwitchCase> {
protected:
  // How far a body falls from rest in n steps (Bullet integrates velocity first).
  static float fallIn(int n) { return 9.81f * float(kStep * kStep) * n * (n + 1) / 2; }
};

// A ragdoll switch does exactly this: bone colliders on, bones no longer kinematic. A body that
// Bullet holds twice falls at twice the gravity, and outlives its component in the world's lists.
TEST_P(SwitchTest, ABodyWhoseShapeAndKindChangeTogetherMovesOnceAndLeavesCleanly) {
  engine::RigidBody* rb = ball("body", {0, 10, 0});
  engine::SphereCollider* sphere = rb->node().getComponent<engine::SphereCollider>();
  rb->setKinematic(!GetParam().toKinematic);
  sphere->setEnabled(false);
  engine::RigidBody* bystander = ball("bystander", {5, 10, 0});
  steps(1);

  GetParam().change(rb->node());
  rb->setKinematic(GetParam().toKinematic);
  const float y0 = rb->node().position().y;
  steps(25);
  const float fell = y0 - rb->node().position().y;
  EXPECT_NEAR(fell, GetParam().toKinematic ? 0.0f : fallIn(25), 1e-3f);  // once, at one gravity

  scene.destroy(&rb->node());
  steps(10);  // stepping on must not touch the gone body
  EXPECT_EQ(physics.stats().bodies, 1);
  EXPECT_NEAR(10 - bystander->node().position().y, fallIn(36), 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SwitchTest,
    ::testing::Values(
        SwitchCase{"ColliderEnabledToDynamic",
                   [](engine::Node& n) { n.getComponent<engine::SphereCollider>()->setEnabled(true); }, false},
        SwitchCase{"ColliderEnabledToKinematic",
                   [](engine::Node& n) { n.getComponent<engine::SphereCollider>()->setEnabled(true); }, true},
        SwitchCase{"ColliderAddedToDynamic", [](engine::Node& n) { n.addComponent<engine::BoxCollider>(glm::vec3(0.3f)); },
                   false},
        SwitchCase{"ColliderResizedToKinematic",
                   [](engine::Node& n) {
                     auto* s = n.getComponent<engine::SphereCollider>();
                     s->setEnabled(true);
                     s->setRadius(0.4f);
                   },
                   true}),
    [](const ::testing::TestParamInfo<SwitchCase>& p) { return std::string(p.param.name); });

// A jointed figure as a rig builds it: kinematic bones under one another with their colliders off,
// then let go as a ragdoll onto the ground and torn down.
class FigureTest : public PhysicsTest, public ::testing::WithParamInterface<bool> {
protected:
  std::vector<engine::Node*> bones;  // root first

  void buildFigure() {
    engine::Node* parent = nullptr;
    engine::RigidBody* parentBody = nullptr;
    for (int i = 0; i < 4; ++i) {
      engine::Node* n = scene.createNode("bone" + std::to_string(i), parent);
      n->setPosition({0, 2.0f - i * 0.4f, 0});
      auto* rb = n->addComponent<engine::RigidBody>();
      rb->setKinematic(true);
      rb->setMass(5);
      n->addComponent<engine::CapsuleCollider>(0.08f, 0.36f, 1, glm::vec3(0, -0.2f, 0))->setEnabled(false);
      if (parentBody) {
        engine::Joint* j = nullptr;
        if (i % 2) j = n->addComponent<engine::ConeTwistJoint>();
        else j = n->addComponent<engine::HingeJoint>();
        j->setAxis({0, -1, 0});
        j->setConnectedBody(parentBody);
      }
      bones.push_back(n);
      parent = n;
      parentBody = rb;
    }
    physics.syncFromScene();  // joint frames from the rest pose, as the rig does
  }

  void letGo() {
    for (engine::Node* n : bones) {
      n->setParent(nullptr, true);
      n->getComponent<engine::Collider>()->setEnabled(true);
      n->getComponent<engine::RigidBody>()->setKinematic(false);
    }
  }
};

TEST_P(FigureTest, AFigureLetGoAsARagdollFallsTogetherAndIsTornDownCleanly) {
  ground();
  buildFigure();
  steps(3);
  letGo();
  seconds(2);
  for (std::size_t i = 0; i < bones.size(); ++i) {
    const float y = bones[i]->position().y;
    EXPECT_GT(y, 0.0f) << i;                   // on the ground, not through it
    EXPECT_LT(y, 2.0f - i * 0.4f - 0.3f) << i;  // and not left hanging where it was
  }
  const bool oneByOne = GetParam();
  if (oneByOne) {
    for (auto it = bones.rbegin(); it != bones.rend(); ++it) {
      scene.destroy(*it);
      steps(2);
    }
  } else {
    for (engine::Node* n : bones) scene.destroy(n);
    steps(2);
  }
  EXPECT_EQ(physics.stats().bodies, 0);
  ball("after", {0, 1, 0});  // the world still simulates
  seconds(1);
  EXPECT_EQ(physics.stats().bodies, 1);
}

INSTANTIATE_TEST_SUITE_P(Teardown, FigureTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& p) {
  return std::string(p.param ? "ChildrenFirstNodeByNode" : "AllInOneFrame");
});

// ---- placement before the first step ----

// Builders make figures at their parent's origin, sync for joint frames, and place them after.
struct PlaceCase {
  const char* name;
  bool kinematic;
  bool moveParent;  // place the holder node instead of the body's own
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class PlacementTest : public PhysicsTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(PlacementTest, BodiesPlacedBeforeTheirFirstStepJumpThereInsteadOfSweeping) {
  std::vector<engine::RigidBody*> bodies;
  std::vector<physics_test::Listener*> heard;
  for (int i = 0; i < 2; ++i) {
    engine::Node* holder = scene.createNode("holder" + std::to_string(i));
    engine::Node* n = scene.createNode("body" + std::to_string(i), holder);
    n->addComponent<engine::SphereCollider>(0.5f);
    auto* rb = n->addComponent<engine::RigidBody>();
    rb->setKinematic(GetParam().kinematic);
    rb->setUseGravity(false);
    bodies.push_back(rb);
    heard.push_back(listen(*n));
  }
  physics.syncFromScene();  // both in the world, overlapping at the origin
  for (int i = 0; i < 2; ++i) {
    engine::Node& n = bodies[i]->node();
    engine::Node& target = GetParam().moveParent ? *n.parent() : n;
    target.setPosition({i ? 2.0f : -2.0f, 0, 0});
  }
  steps(1);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(heard[i]->contacts.empty()) << i;
    EXPECT_LT(glm::length(bodies[i]->velocity()), 1e-3f) << i;
    EXPECT_LT(glm::length(bodies[i]->pose().position - glm::vec3(i ? 2.0f : -2.0f, 0, 0)), 1e-4f) << i;
  }

  // Once stepped, a kinematic body's move is travel again: it carries the velocity of the move.
  if (!GetParam().kinematic) return;
  bodies[0]->node().setPosition({-1.9f, 0, 0});
  steps(1);
  EXPECT_NEAR(bodies[0]->velocity().x, 0.1f / kStep, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlacementTest,
                         ::testing::Values(PlaceCase{"Kinematic", true, false}, PlaceCase{"KinematicByParent", true, true},
                                           PlaceCase{"Dynamic", false, false}),
                         [](const ::testing::TestParamInfo<PlaceCase>& p) { return std::string(p.param.name); });

}  // namespace
