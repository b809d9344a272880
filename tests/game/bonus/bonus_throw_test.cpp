// The bonus throw with the real hero and the built stage: the platform lifts the hero, the bonus
// enemy is caught on its pillar, swung and hurled at the target; the magnet pays and time slows.
#include "game/base/time_manager.h"
#include "game/bonus/bonus_game.h"
#include "game/bonus/bonus_shatter.h"
#include "game/content/bonus_stage.h"
#include "tests/game/player/player_fixture.h"

namespace Quorral::testing {
namespace {

class BonusThrow : public PlayerTest {
protected:
  void SetUp() override {
    stage();
    frames(110);  // 1.2 s rise, then the enemy, the target and the magnet grow
  }
  // The stage built and the opening started: the platform begins to rise.
  void stage() {
    build();
    scene().createNode("Time")->addComponent<TimeManager>();
    content::BonusGameDescription d;
    d.platform = character->node().position();
    d.enemy = {-3, 4, -3};
    d.target = {0, 5, -14};
    d.coinsVariants = {50, 100, 150};
    bonus = content::buildBonusStage(scene(), scene().root(), d, shippedEffects(), nullptr);
    subs.push_back(bonus->OnHitting.listen([this](int c) { record("hit " + std::to_string(c)); }));
    subs.push_back(bonus->OnMissing.listen([this] { record("miss"); }));
    frames(1);
    events.clear();
    bonus->Setup(character);
    bonus->StartProcess();
  }
  glm::vec3 targetCentre() const { return bonus->targetObject->position(); }
  std::vector<engine::Subscription> subs;
  BonusGame* bonus = nullptr;
};

TEST_F(BonusThrow, TheHurledBonusEnemyHitsTheMagnetPaysAndSlowsTime) {
  ASSERT_NEAR(character->node().position().y, 4, 1e-3f) << "the hero rode the platform up";
  ASSERT_TRUE(bonus->targetCollider->enabled());
  ASSERT_TRUE(catchAndSwing(chestOf(bonus->Enemy())));
  pressAt(targetCentre());
  ASSERT_TRUE(runUntil([this] { return bonus->Reported(); }, 240));
  ASSERT_EQ(events.size(), 4u) << ::testing::PrintToString(events);
  EXPECT_EQ(events[3].rfind("hit ", 0), 0u) << events[3];
  EXPECT_LT(engine_.time().timeScale, 0.2f);
  auto shatter = scene().findAll<BonusShatter>();
  ASSERT_EQ(shatter.size(), 1u);
  EXPECT_TRUE(shatter[0]->Burst());
}

TEST_F(BonusThrow, ABodyHurledAwayFromTheTargetLandsInTheMissVolume) {
  ASSERT_TRUE(catchAndSwing(chestOf(bonus->Enemy())));
  pressAt(glm::vec3(8, 0, -6));  // the ground off to the right
  ASSERT_TRUE(runUntil([this] { return bonus->Reported(); }, 400));
  EXPECT_EQ(events.back(), "miss");
  EXPECT_EQ(engine_.time().timeScale, 1.0f);
}

class BonusRise : public BonusThrow {
protected:
  void SetUp() override { stage(); }
};

TEST_F(BonusRise, TheEnemyCannotBeCaughtUntilItHasGrownAndThenItFliesHome) {
  Enemy* enemy = bonus->Enemy();
  // Presses at its feet on the pillar (where the bot aims) all the way up and while it grows, each as
  // soon as the lasso is back.
  int presses = 0;
  for (int frame = 0; frame < 200 && enemy->node().localScale().x < 1.0f; ++frame) {
    if (ready()) {
      pressAt(enemy->node().position());
      ++presses;
    } else {
      frames(1);
    }
    ASSERT_FALSE(lasso->Attracted()) << "caught at scale " << enemy->node().localScale().x << ", press " << presses;
  }
  ASSERT_GE(presses, 3);
  ASSERT_TRUE(runUntil([this] { return ready(); }, 60));
  ASSERT_TRUE(catchAndSwing(chestOf(enemy)));
  ASSERT_TRUE(runUntil([this] { return bonus->targetCollider->enabled(); }, 60));
  pressAt(targetCentre());
  ASSERT_TRUE(runUntil([this] { return bonus->Reported(); }, 240));
  EXPECT_EQ(events.back().rfind("hit ", 0), 0u) << ::testing::PrintToString(events);
}

}  // namespace
}  // namespace Quorral::testing
