#include <gtest/gtest.h>

#include "tests/engine/core/recorder.h"
#include "tests/param_names.h"

namespace {

using test_names::PrintTo;

using core_test::CoreTest;

// Counts physics steps and their lengths, whether or not any component has started.
class StepCounter : public engine::System {
public:
  explicit StepCounter(engine::Engine& e) : engine_(&e) {
    e.onPhase(engine::Phase::FixedStep, [this] { physicsStep(engine_->time().deltaTime); });
  }
  int steps = 0;
  float shortest = 1e9f, longest = 0;
  void physicsStep(float dt) {
    ++steps;
    shortest = std::min(shortest, dt);
    longest = std::max(longest, dt);
    EXPECT_TRUE(engine_->time().inFixedStep);
    EXPECT_EQ(engine_->time().deltaTime, dt) << "deltaTime is the step length inside a step";
  }

private:
  engine::Engine* engine_;
};

struct StepCase {
  float scale;
  int steps;    // in one real second at 60 frames a second
  float step;   // seconds of game time per step
};
void PrintTo(const StepCase& c, std::ostream* os) { *os << "scale " << c.scale; }

class PhysicsSteps : public CoreTest, public testing::WithParamInterface<StepCase> {};

TEST_P(PhysicsSteps, KeepFiftyARealSecondAtAnyTimeScale) {
  const StepCase& c = GetParam();
  auto& counter = engine.system<StepCounter>();
  engine.setTimeScale(c.scale);
  EXPECT_FLOAT_EQ(engine.time().fixedDeltaTime, c.step);
  core_test::runFrames(engine, 60);
  EXPECT_EQ(counter.steps, c.steps) << "time scale " << c.scale;
  if (c.steps > 0) {
    EXPECT_FLOAT_EQ(counter.shortest, c.step);
    EXPECT_FLOAT_EQ(counter.longest, c.step);
  }
  EXPECT_NEAR(engine.time().fixedTime, c.steps * c.step, 1e-5);
  EXPECT_GE(engine.fixedStepFraction(), 0.0f);
  EXPECT_LT(engine.fixedStepFraction(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Scales, PhysicsSteps,
                         testing::Values(StepCase{1.0f, 50, 0.02f}, StepCase{0.5f, 50, 0.01f},
                                         StepCase{0.25f, 50, 0.005f}, StepCase{2.0f, 50, 0.04f},
                                         StepCase{0.0f, 0, 0.0f}));

TEST_F(CoreTest, ATimeScaleChangeTakesEffectFromTheNextStepAndIsAnnounced) {
  auto& counter = engine.system<StepCounter>();
  std::vector<float> announced;
  engine.onTimeScaleChanged = [&](float s) { announced.push_back(s); };
  core_test::runFrames(engine, 30);  // half a second: 25 steps
  engine.setTimeScale(0.5f);
  engine.setTimeScale(0.5f);  // no change, no announcement
  core_test::runFrames(engine, 30);
  EXPECT_EQ(counter.steps, 50);
  EXPECT_NEAR(engine.time().time, 0.5 + 0.25, 1e-5);
  EXPECT_NEAR(engine.time().unscaledTime, 1.0, 1e-5);
  engine.setTimeScale(-3.0f);
  EXPECT_EQ(engine.time().timeScale, 0.0f) << "a negative scale is a pause";
  EXPECT_EQ(announced, (std::vector<float>{0.5f, 0.0f}));
}

struct ClampCase {
  double frameSeconds;
  float scale;
  float expectedUnscaled;
  int expectedSteps;  // in that frame
};
void PrintTo(const ClampCase& c, std::ostream* os) { *os << c.frameSeconds << " s at scale " << c.scale; }

class FrameClamp : public CoreTest, public testing::WithParamInterface<ClampCase> {};

TEST_P(FrameClamp, LongAndNegativeFramesAreClampedAndStepsCapped) {
  const ClampCase& c = GetParam();
  engine.setTimeScale(c.scale);
  engine.frame(c.frameSeconds);
  const engine::Time& t = engine.time();
  EXPECT_FLOAT_EQ(t.unscaledDeltaTime, c.expectedUnscaled);
  EXPECT_FLOAT_EQ(t.deltaTime, c.expectedUnscaled * c.scale);
  EXPECT_NEAR(t.time, c.expectedUnscaled * c.scale, 1e-6);
  EXPECT_EQ(engine.lastFixedSteps(), c.expectedSteps);
  // A capped frame drops its backlog instead of catching up for ever.
  engine.frame(1.0 / 60);
  EXPECT_LE(engine.lastFixedSteps(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameClamp,
                         testing::Values(ClampCase{5.0, 1.0f, 1.0f / 3, 8}, ClampCase{5.0, 0.5f, 1.0f / 3, 8},
                                         ClampCase{0.1, 1.0f, 0.1f, 5}, ClampCase{-1.0, 1.0f, 0.0f, 0}));

TEST_F(CoreTest, TheFrameCounterStartsAtOneAndUnscaledTimeIgnoresTheScale) {
  EXPECT_EQ(engine.time().frameCount, 0u);
  engine.setTimeScale(0.0f);
  engine.frame(0.3);
  EXPECT_EQ(engine.time().frameCount, 1u);
  core_test::runFrames(engine, 9, 0.25);
  EXPECT_EQ(engine.time().frameCount, 10u);
  EXPECT_DOUBLE_EQ(engine.time().time, 0.0);
  EXPECT_NEAR(engine.time().unscaledTime, 0.3 + 9 * 0.25, 1e-6);
}

}  // namespace
