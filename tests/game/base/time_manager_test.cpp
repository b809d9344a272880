// Slow motion: the self-ending slowdown and its real-time recovery, the held slowdown, the physics
// step that follows the scale, and the singleton across scene loads and engines.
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
  engine::Engine::Running running_{engine_};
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

// The singleton is one per engine: each game's own slows only that game, and is gone with its node.
TEST(TimeManagerInstance, EachEngineHasItsOwn) {
  engine::Engine first, second;
  TimeManager* own[2] = {};
  int i = 0;
  for (engine::Engine* e : {&first, &second}) {
    e->scene().createNode("Time")->addComponent<TimeManager>();
    e->frame(FRAME);
    engine::Engine::Running running(*e);
    own[i++] = TimeManager::Instance();
  }
  ASSERT_NE(own[0], nullptr);
  ASSERT_NE(own[1], nullptr);
  EXPECT_NE(own[0], own[1]);
  EXPECT_EQ(TimeManager::Instance(), nullptr) << "outside every engine";

  own[0]->DoSlowmotion();
  first.frame(FRAME);
  second.frame(FRAME);
  EXPECT_LT(first.time().timeScale, 1.0f);
  EXPECT_EQ(second.time().timeScale, 1.0f);

  first.scene().destroy(&own[0]->node());
  first.frame(FRAME);
  engine::Engine::Running running(first);
  EXPECT_EQ(TimeManager::Instance(), nullptr) << "cleared when its node goes";
}

}  // namespace
}  // namespace Quorral
