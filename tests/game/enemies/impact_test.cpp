// The impact rule: which contacts kill an enemy, how hard the dead figure is pushed, and the buzz.
#include <gtest/gtest.h>

#include "tests/game/enemies/enemy_fixture.h"
#include "tests/param_names.h"

namespace Quorral::testing {
namespace {

using test_names::PrintTo;

using Layers = Constants::LayersIds;

struct ImpactCase {
  const char* name;
  int strikerLayer;
  glm::vec3 blow;  // the striker's velocity as seen from the enemy, m/s
  bool attracted;
  bool kills;
  glm::vec3 bonesVelocity;  // what every bone moves with afterwards
};

class Striking : public EnemyTest {
protected:
  // A contact as the physics world reports it to the enemy: this side's velocity minus the other's.
  void strike(int layer, const glm::vec3& blow) {
    engine::Node* striker = scene().createNode("striker");
    striker->setLayer(layer);
    striker->setPosition(glm::vec3(0, -50, 0));
    engine::Collision c;
    c.collider = mainCollider;
    c.rigidbody = animState;
    c.otherCollider = striker->addComponent<engine::SphereCollider>(0.1f);
    c.relativeVelocity = -blow;
    c.contacts.push_back({});
    enemy->onContactBegin(c);
  }
};

class ImpactRule : public Striking, public ::testing::WithParamInterface<ImpactCase> {};

TEST_P(ImpactRule, KillsAndPushesOnlyHardBlowsFromDamageLayers) {
  const ImpactCase& k = GetParam();
  build();
  if (k.attracted) enemy->Attract();
  strike(k.strikerLayer, k.blow);
  EXPECT_EQ(enemy->Killed(), k.kills);
  EXPECT_EQ(killedBy.size(), k.kills ? 1u : 0u);
  for (auto* b : bones) EXPECT_EQ(b->velocity(), k.bonesVelocity);
  EXPECT_EQ(haptics().played().size(), k.kills ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Contacts, ImpactRule,
    ::testing::Values(
        ImpactCase{"PropAtExactlyThree", Layers::DYNAMIC_OBJECT_ID, {0, 0, -3}, false, true, {0, 0, -1}},
        ImpactCase{"PropJustBelowThree", Layers::DYNAMIC_OBJECT_ID, {0, 0, -2.99f}, false, false, {0, 0, 0}},
        ImpactCase{"PropHard", Layers::DYNAMIC_OBJECT_ID, {6, 3, -12}, false, true, {2, 1, -4}},
        ImpactCase{"EnemyBodyAtExactlyThree", Layers::ENEMY_ID, {3, 0, 0}, false, true, {0.6f, 0, 0}},
        ImpactCase{"EnemyBodyJustBelowThree", Layers::ENEMY_ID, {2.99f, 0, 0}, false, false, {0, 0, 0}},
        ImpactCase{"EnemyBodyHard", Layers::ENEMY_ID, {0, -20, 10}, false, true, {0, -4, 2}},
        ImpactCase{"GroundOutsideDamageLayers", 0, {0, 100, 0}, false, false, {0, 0, 0}},
        ImpactCase{"BulletOutsideDamageLayers", Layers::BULLET_ID, {50, 0, 0}, false, false, {0, 0, 0}},
        ImpactCase{"CaughtEnemyIgnoresEveryBlow", Layers::DYNAMIC_OBJECT_ID, {0, 0, -30}, true, false, {0, 0, 0}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(Striking, StopKillAndColourComeBeforeThePushAndTheBuzz) {
  build();
  enemy->Enemy::Setup(root);  // armed, so that Stop shows
  bool targetingDuringKill = true;
  glm::vec3 boneDuringKill(-1);
  std::size_t buzzesDuringKill = 99;
  auto sub = enemy->OnKilled.listen([&](Enemy*) {
    targetingDuringKill = enemy->Targeting();
    boneDuringKill = bones[0]->velocity();
    buzzesDuringKill = haptics().played().size();
  });
  strike(Layers::DYNAMIC_OBJECT_ID, {0, 0, -9});
  EXPECT_FALSE(targetingDuringKill);
  EXPECT_EQ(boneDuringKill, glm::vec3(0));
  EXPECT_EQ(buzzesDuringKill, 0u);
  EXPECT_EQ(bones[0]->velocity(), glm::vec3(0, 0, -3));
  EXPECT_EQ(skin->material().color, glm::vec4(1, 0, 0, 1));  // the colour tween starts at the next update
  frames(30);
  EXPECT_EQ(skin->material().color, KILLED_GREY);
}

TEST_F(Striking, ADeadEnemyIgnoresLaterBlows) {
  build();
  strike(Layers::DYNAMIC_OBJECT_ID, {0, 0, -9});
  strike(Layers::DYNAMIC_OBJECT_ID, {30, 0, 0});
  EXPECT_EQ(killedBy.size(), 1u);
  EXPECT_EQ(bones[0]->velocity(), glm::vec3(0, 0, -3));
  EXPECT_EQ(haptics().played().size(), 1u);
}

TEST_F(Striking, TheBuzzIsAThirtyMillisecondVibrationAndOnlyWithVibrationOn) {
  build();
  strike(Layers::ENEMY_ID, {0, 5, 0});
  ASSERT_EQ(haptics().played().size(), 1u);
  EXPECT_EQ(haptics().played()[0].kind, engine::HapticEffect::Kind::Vibrate);
  EXPECT_EQ(haptics().played()[0].milliseconds, 30);

  Settings::VibrationEnabled(false);
  build();
  strike(Layers::ENEMY_ID, {0, 5, 0});
  EXPECT_TRUE(enemy->Killed());
  EXPECT_EQ(haptics().played().size(), 1u);  // still only the first enemy's
}

// The same rule through real contacts: a ball flying without gravity at a known speed into the
// living figure's capsule.
class ThrownBall : public EnemyTest, public ::testing::WithParamInterface<float> {};

TEST_P(ThrownBall, KillsFromThreeMetresPerSecond) {
  const float speed = GetParam();
  build();
  engine::Node* ball = scene().createNode("ball");
  ball->setLayer(Layers::DYNAMIC_OBJECT_ID);
  ball->setPosition(glm::vec3(0, 0.9f, 2.0f));
  ball->addComponent<engine::SphereCollider>(0.2f);
  auto* body = ball->addComponent<engine::RigidBody>();
  body->setUseGravity(false);
  body->setVelocity(glm::vec3(0, 0, -speed));
  frames(90);
  const bool kills = speed >= 3.0f;
  EXPECT_EQ(enemy->Killed(), kills);
  for (auto* b : bones) {
    EXPECT_NEAR(b->velocity().z, kills ? -speed / 3.0f : 0.0f, 1e-4f);
    EXPECT_NEAR(b->velocity().x, 0.0f, 1e-4f);
  }
}

INSTANTIATE_TEST_SUITE_P(Speeds, ThrownBall, ::testing::Values(2.99f, 3.0f, 7.5f));

}  // namespace
}  // namespace Quorral::testing
