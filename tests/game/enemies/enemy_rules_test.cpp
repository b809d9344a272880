// The enemy base and the idle kind: death, the ragdoll switch, the velocity push, settling, colour.
#include <gtest/gtest.h>

#include "engine/tween/tween.h"
#include "tests/game/enemies/enemy_fixture.h"

namespace Quorral::testing {
namespace {

using Layers = Constants::LayersIds;

TEST_F(EnemyTest, KillingTwiceRaisesOnKilledOnceButRepeatsTheRagdollSwitch) {
  build();
  enemy->Kill();
  ASSERT_EQ(killedBy, std::vector<Enemy*>{enemy});
  EXPECT_TRUE(enemy->Killed());
  EXPECT_TRUE(enemy->InProgressToRagdoll());
  EXPECT_FALSE(mainCollider->enabled());
  EXPECT_FALSE(animator->enabled());
  EXPECT_FALSE(animState->useGravity());
  for (auto* c : boneColliders) EXPECT_TRUE(c->enabled());

  // Something put the living figure back; a second kill switches it to the ragdoll again.
  mainCollider->setEnabled(true);
  animator->setEnabled(true);
  enemy->Kill();
  EXPECT_EQ(killedBy.size(), 1u);
  EXPECT_FALSE(mainCollider->enabled());
  EXPECT_FALSE(animator->enabled());
}

TEST_F(EnemyTest, OnKilledListenersRunWhileTheFigureIsStillAnimated) {
  build();
  bool animatedDuringEvent = false;
  auto sub = enemy->OnKilled.listen([&](Enemy*) { animatedDuringEvent = animator->enabled() && mainCollider->enabled(); });
  enemy->Kill();
  EXPECT_TRUE(animatedDuringEvent);
}

TEST_F(EnemyTest, RagdollSwitchCanSwitchBack) {
  build();
  enemy->DoRagdoll(true);
  enemy->DoRagdoll(false);
  for (auto* c : boneColliders) EXPECT_FALSE(c->enabled());
  EXPECT_TRUE(mainCollider->enabled());
  EXPECT_TRUE(animState->useGravity());
  EXPECT_TRUE(animator->enabled());
  EXPECT_FALSE(enemy->Killed());  // the switch alone is no death
}

// A removal volume destroys whatever bone enters it; the rest of the figure goes on dying normally.
TEST_F(EnemyTest, ABoneDestroyedByTheSceneIsSkippedByEveryRule) {
  build();
  scene().destroy(&boneColliders[2]->node());
  frames(1);
  bones.pop_back();
  boneColliders.pop_back();

  enemy->Kill();
  for (auto* c : boneColliders) EXPECT_TRUE(c->enabled());
  enemy->AddForce(glm::vec3(0, 0, 0.2f));
  for (auto* b : bones) EXPECT_EQ(b->velocity(), glm::vec3(0, 0, 0.2f));
  frames(1);
  for (auto* c : boneColliders) EXPECT_EQ(c->node().layer(), Layers::IGNORE_CHARACTERS_ID);
}

TEST_F(EnemyTest, CatchingByTheLassoKillsAndMarksTheEnemyAttracted) {
  build();
  enemy->Stop();
  enemy->Kill();
  enemy->DoRagdoll(true);
  enemy->Attract();
  EXPECT_TRUE(enemy->Attracted());
  EXPECT_TRUE(enemy->Killed());
  EXPECT_EQ(killedBy.size(), 1u);
  EXPECT_EQ(enemy->BodyRigidbody(), bones[0]);
  EXPECT_EQ(enemy->BodyCollider(), boneColliders[0]);
}

TEST_F(EnemyTest, AnIdleEnemyIgnoresSetupWhileTheBaseArms) {
  build();
  engine::Node* hero = scene().createNode("hero");
  enemy->Setup(hero);
  EXPECT_FALSE(enemy->Targeting());
  EXPECT_EQ(enemy->Target(), nullptr);

  enemy->Enemy::Setup(hero);
  EXPECT_TRUE(enemy->Targeting());
  EXPECT_EQ(enemy->Target(), hero);
  enemy->Stop();
  EXPECT_FALSE(enemy->Targeting());
}

TEST_F(EnemyTest, AddForceWithoutBonesChangesNothing) {
  build(0);
  enemy->Kill();
  enemy->AddForce(glm::vec3(5, 0, 0));
  EXPECT_EQ(animState->velocity(), glm::vec3(0));
}

TEST_F(EnemyTest, AddForceReplacesTheBonesMotionWithTheSameVelocityForEveryBone) {
  build();
  enemy->Kill();
  bones[0]->setVelocity(glm::vec3(0, 7, 0));
  bones[1]->setVelocity(glm::vec3(-4, 0, 1));
  bones[1]->setMass(30);  // not scaled by mass
  const glm::vec3 push(2, 1, -3);
  enemy->AddForce(push);
  for (auto* b : bones) EXPECT_EQ(b->velocity(), push);
  frames(1);
  for (auto* b : bones) {
    EXPECT_NEAR(b->velocity().x, push.x, 1e-4f);
    EXPECT_NEAR(b->velocity().y, push.y, 1e-4f);
    EXPECT_NEAR(b->velocity().z, push.z, 1e-4f);
  }
}

TEST_F(EnemyTest, TheBonesLeaveTheCharacterLayersInTheFirstFrameTheBodyIsSlowAndOnlyOnce) {
  build();
  enemy->Kill();
  bones[0]->setVelocity(glm::vec3(0, 0, 0.51f));
  frames(3);
  for (auto* c : boneColliders) EXPECT_EQ(c->node().layer(), Layers::ENEMY_ID);
  EXPECT_TRUE(enemy->InProgressToRagdoll());

  bones[0]->setVelocity(glm::vec3(0, 0, 0.5f));  // exactly at the limit counts as at rest
  bones[1]->setVelocity(glm::vec3(9, 0, 0));     // only the watched body matters
  frames(1);
  for (auto* c : boneColliders) EXPECT_EQ(c->node().layer(), Layers::IGNORE_CHARACTERS_ID);
  EXPECT_FALSE(enemy->InProgressToRagdoll());

  boneColliders[0]->node().setLayer(Layers::ENEMY_ID);
  frames(3);
  EXPECT_EQ(boneColliders[0]->node().layer(), Layers::ENEMY_ID);
}

TEST_F(EnemyTest, ALivingEnemyNeverSettles) {
  build();
  frames(3);  // its bones are still, but it is not dead
  for (auto* c : boneColliders) EXPECT_EQ(c->node().layer(), Layers::ENEMY_ID);
}

TEST_F(EnemyTest, SetKilledColorTwiceEndsAtTheKilledColour) {
  build();
  enemy->SetKilledColor();
  frames(10);
  const glm::vec4 midway = skin->material().color;
  EXPECT_NE(midway, KILLED_GREY);
  enemy->SetKilledColor();
  frames(10);
  EXPECT_NE(skin->material().color, KILLED_GREY);  // 0.35 s from the second call has not passed
  frames(20);
  EXPECT_EQ(skin->material().color, KILLED_GREY);
  EXPECT_EQ(engine::tween::activeCount(engine_), 0u);
}

}  // namespace
}  // namespace Quorral::testing
