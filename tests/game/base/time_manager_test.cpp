// Slow motion: the self-ending slowdown and its real-time recovery, the held slowdown, the physics
// step that follows the scale, and the singleton across scene loads.
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "game/base/time_manager.h"

namespace Quorral {
namespace {

constexpr double FRAME = 1.0 / 60.0;

class TimeManagerTest : public ::testing::Test {
protected:
  TimeManagerTest() {
    engine_.registerScene(1, [](engine::Scene& s) { s.createNode("Time")->addComponent<TimeManager>(); });
    engine_.loadSceneNow(1);
    frames(1);
    manager = TimeManager::Instance();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_.frame(FRAME);
  }
  const engine::Time& time() { return engine_.time(); }

  engine::Engine engine_;
  TimeManager* manager = nullptr;
};

TEST_F(TimeManagerTest, SlowmotionDropsAtOnceAndIsBackToExactlyOneAfterOnePointNineRealSeconds) {
  ASSERT_NE(manager, nullptr);
  manager->DoSlowmotion();
  EXPECT_FLOAT_EQ(time().timeScale, 0.05f);
  EXPECT_FLOAT_EQ(time().fixedDeltaTime, 0.001f);
  EXPECT_TRUE(manager->RestoreNormalTime());
  const double began = time().unscaledTime;
  float last = time().timeScale;
  while (time().timeScale < 1 && time().unscaledTime - began < 5) {
    frames(1);
    EXPECT_GT(time().timeScale, last) << "the recovery rises every frame";
    EXPECT_NEAR(time().fixedDeltaTime, 0.02f * time().timeScale, 1e-7f);
    last = time().timeScale;
  }
  EXPECT_NEAR(time().unscaledTime - began, 1.9, 1.5 * FRAME) << "114 frames, give or take the rounding of the last";
  EXPECT_EQ(time().timeScale, 1.0f);
  EXPECT_EQ(time().fixedDeltaTime, 0.02f);
  EXPECT_FALSE(manager->RestoreNormalTime());
}

TEST_F(TimeManagerTest, HeldSlowdownStaysUntilNormalTimeIsAsked) {
  manager->forcedSlowdownFactor = 0.3f;
  manager->SetSlowmotion();
  frames(300);
  EXPECT_FLOAT_EQ(time().timeScale, 0.3f);
  EXPECT_FLOAT_EQ(time().fixedDeltaTime, 0.006f);
  manager->ResumeNormalTime();
  EXPECT_EQ(time().timeScale, 1.0f);
  EXPECT_EQ(time().fixedDeltaTime, 0.02f);
}

TEST_F(TimeManagerTest, ResumeDuringARecoveryLeavesTheFlagSoALaterHeldSlowdownRecoversToo) {
  manager->forcedSlowdownFactor = 0.5f;
  manager->DoSlowmotion();
  frames(10);
  manager->ResumeNormalTime();
  EXPECT_EQ(time().timeScale, 1.0f);
  frames(5);
  EXPECT_TRUE(manager->RestoreNormalTime()) << "a scale of 1 leaves the flag alone";
  manager->SetSlowmotion();
  frames(30);  // half a real second at 1 / 2 a second
  EXPECT_NEAR(time().timeScale, 0.75f, 0.01f);
  frames(31);
  EXPECT_EQ(time().timeScale, 1.0f);
  EXPECT_FALSE(manager->RestoreNormalTime());
}

TEST_F(TimeManagerTest, ASecondInstanceInANewSceneRemovesItselfAndTheFirstKeepsWorking) {
  engine_.loadSceneNow(1);
  frames(2);
  EXPECT_EQ(TimeManager::Instance(), manager);
  EXPECT_EQ(engine_.scene().findAll<TimeManager>().size(), 1u);
  manager->DoSlowmotion();
  frames(1);
  EXPECT_GT(time().timeScale, 0.05f);
}

TEST(TimeManagerInstance, IsClearedWhenItsEngineGoes) {
  {
    engine::Engine e;
    e.scene().createNode("Time")->addComponent<TimeManager>();
    e.frame(FRAME);
    EXPECT_NE(TimeManager::Instance(), nullptr);
  }
  EXPECT_EQ(TimeManager::Instance(), nullptr);
}

}  // namespace
}  // namespace Quorral
