// The bonus throw with the real hero and the built stage: the platform lifts the hero, the bonus
// enemy is caught on its pillar, swung and hurled at the target; the magnet pays and time slows.
#include "game/bonus/bonus_game.h"
#include "game/bonus/bonus_shatter.h"
#include "game/camera/time_manager.h"
#include "game/content/bonus_stage.h"
#include "tests/game/player/player_fixture.h"

namespace Quorral::testing {
namespace {

class BonusThrow : public PlayerTest {
protected:
  void SetUp() override {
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
    frames(110);  // 1.2 s rise, then the enemy, the target and the magnet grow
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

}  // namespace
}  // namespace Quorral::testing
