// Simulated bodies are drawn between their last two physics steps, so a 60 Hz display over 50 Hz
// physics (or slow motion, one step every several frames) shows motion without repeated poses, and
// what is drawn never changes what is simulated.
#include <cmath>
#include <vector>

#include "engine/physics/physics.h"
#include "tests/engine/render/render_fixture.h"
#include "tests/param_names.h"

namespace {

using test_names::PrintTo;

using render_test::RenderTest;

class SmoothMotionTest : public RenderTest {
protected:
  engine::MeshPtr sphere = engine::makeMesh(engine::sphereMesh(0.25f));
  engine::DrawList list;

  // A ball thrown sideways (no gravity, so its speed is steady) and a still one drawn next to it.
  engine::RigidBody* thrown = nullptr;
  engine::Node* still = nullptr;

  void build() {
    camera({0, 2, 12}, {0, 2, 0});
    engine::Node* b = scene.createNode("Thrown");
    b->setPosition({-3, 2, 0});
    b->addComponent<engine::SphereCollider>(0.25f);
    b->addComponent<engine::MeshRenderer>(sphere);
    thrown = b->addComponent<engine::RigidBody>();
    thrown->setUseGravity(false);
    thrown->setVelocity({2, 0, 0});
    still = scene.createNode("Still");
    still->setPosition({0, 0, 0});
    still->addComponent<engine::MeshRenderer>(sphere);
  }
  glm::mat4 drawnModelOf(const engine::Node& n) {
    EXPECT_TRUE(engine::buildDrawList(engine, list));
    for (const engine::DrawItem& item : list.opaque)
      if (std::abs(item.model[3].y - n.position().y) < 0.5f) return item.model;
    ADD_FAILURE() << "not drawn: " << n.name();
    return glm::mat4(1);
  }
};

class SmoothMotion : public SmoothMotionTest, public testing::WithParamInterface<float> {};

TEST_P(SmoothMotion, AThrownBodyIsDrawnAnEvenStepFurtherEveryFrame) {
  engine.setTimeScale(GetParam());  // 1: 50 Hz physics; 0.05: a step of 0.001 s, one every 1.2 frames
  build();
  frames(3);
  std::vector<float> drawnX;
  for (int i = 0; i < 36; ++i) {
    frames(1);
    drawnX.push_back(drawnModelOf(thrown->node())[3].x);
    EXPECT_EQ(drawnModelOf(*still), still->worldMatrix()) << "a node without a body is drawn where it is";
  }
  // Each frame advances the drawn ball by the same distance: 2 m/s x 1/60 s of scaled time.
  const float expected = 2.0f * GetParam() / 60.0f;
  for (std::size_t i = 1; i < drawnX.size(); ++i) EXPECT_NEAR(drawnX[i] - drawnX[i - 1], expected, expected * 0.02f) << "frame " << i;
}

INSTANTIATE_TEST_SUITE_P(FullSpeedAndSlowMotion, SmoothMotion, testing::Values(1.0f, 0.05f));

TEST_F(SmoothMotionTest, WhatIsDrawnNeverFeedsBackIntoTheSimulation) {
  // The same throw in a second engine that never draws: both bodies end in the same place.
  build();
  engine::Engine quiet{3};
  engine::Node* twin = quiet.scene().createNode("Thrown");
  twin->setPosition({-3, 2, 0});
  twin->addComponent<engine::SphereCollider>(0.25f);
  auto* twinBody = twin->addComponent<engine::RigidBody>();
  twinBody->setUseGravity(false);
  twinBody->setVelocity({2, 0, 0});
  for (int i = 0; i < 50; ++i) {
    frames(1);
    drawnModelOf(thrown->node());
    quiet.frame(1.0 / 60);
  }
  EXPECT_EQ(thrown->node().position(), twin->position());
  EXPECT_NE(drawnModelOf(thrown->node())[3].x, thrown->node().position().x) << "drawn a little behind the simulation";
}

}  // namespace
