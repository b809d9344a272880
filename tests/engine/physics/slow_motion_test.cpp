// Physics in deep slow motion: a step of 0.001 s (time scale 0.05) keeps 50 steps per real second,
// never bursts into many steps when the scale drops, and moves bodies as at normal speed.
#include "tests/engine/physics/physics_support.h"

namespace physics_test {
namespace {

constexpr double FRAME = 1.0 / 60.0;

// Height of a ball dropped from 10 m after `gameSeconds` of game time at `scale`, at 60 frames a second.
float fallAfter(float scale, double gameSeconds) {
  engine::Engine e;
  engine::Node* n = e.scene().createNode("ball");
  n->setPosition({0, 10, 0});
  n->addComponent<engine::SphereCollider>(0.25f);
  n->addComponent<engine::RigidBody>()->setMass(1);
  e.setTimeScale(scale);
  const int frames = static_cast<int>(gameSeconds / (FRAME * scale) + 0.5);
  for (int i = 0; i < frames; ++i) e.frame(FRAME);
  return n->position().y;
}

TEST_F(PhysicsTest, AtAStepOfAMillisecondBodiesFallAsAtNormalSpeed) {
  const float normal = fallAfter(1.0f, 1.0), slow = fallAfter(0.05f, 1.0);
  EXPECT_NEAR(normal, 10 - 4.905f, 0.15f);
  EXPECT_NEAR(slow, normal, 0.15f) << "one game second at 0.05 lasts 20 real seconds and ends at the same height";
}

TEST_F(PhysicsTest, DroppingTheScaleMidFrameRunsNoBurstOfSteps) {
  ground();
  ball("b", {0, 3, 0});
  engine.frame(0.019);  // almost a whole normal step gathered, none run yet
  EXPECT_EQ(engine.lastFixedSteps(), 0);
  engine.setTimeScale(0.05f);
  EXPECT_FLOAT_EQ(engine.time().fixedDeltaTime, 0.001f);
  int most = 0, total = 0;
  for (int i = 0; i < 60; ++i) {
    engine.frame(FRAME);
    most = std::max(most, engine.lastFixedSteps());
    total += engine.lastFixedSteps();
  }
  EXPECT_LE(most, 1) << "0.05 x 1/60 s is less than one 0.001 s step a frame";
  EXPECT_NEAR(total, 50, 1) << "50 steps a real second";
  engine.setTimeScale(1.0f);
  for (int i = 0; i < 60; ++i) {
    engine.frame(FRAME);
    EXPECT_LE(engine.lastFixedSteps(), 1);
  }
}

}  // namespace
}  // namespace physics_test
