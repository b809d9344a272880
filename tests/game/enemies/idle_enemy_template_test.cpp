// A built idle enemy in a small headless scene: it stands, a hurled prop knocks it down, the ragdoll
// tumbles the way of the blow and comes to rest on the ground, out of the hero's way.
#include <gtest/gtest.h>

#include "engine/anim/animation_data.h"
#include "engine/core/core.h"
#include "engine/physics/physics.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/store/store.h"
#include "game/base/constants.h"
#include "game/base/progress_store.h"
#include "game/content/enemy_template.h"
#include "game/content/physics_layers.h"

namespace Quorral::content {
namespace {

using Layers = Constants::LayersIds;

class BuiltIdleEnemy : public ::testing::Test {
protected:
  BuiltIdleEnemy() {
    engine::Problems problems;
    auto layers = loadPhysicsLayers(dataPath("physics_layers.json"), problems);
    EXPECT_TRUE(layers) << problems.text();
    if (layers) applyPhysicsLayers(*layers, engine_.system<engine::PhysicsWorld>());
    auto archetype = loadEnemyArchetype(dataPath("archetypes/enemy.json"), problems);
    EXPECT_TRUE(archetype) << problems.text();
    tuning = archetype.value_or(EnemyArchetype{});
    auto controller = library.controller(dataPath("animation/enemy.controller.json"), problems);
    EXPECT_TRUE(controller) << problems.text();

    engine::Node* ground = scene().createNode("ground");
    ground->addComponent<engine::BoxCollider>(glm::vec3(60, 1, 60), glm::vec3(0, -0.5f, 0));
    enemy = buildIdleEnemy(scene(), nullptr, "Enemy", tuning, controller);
    killed = enemy->OnKilled.listen([this](Enemy*) { ++killedCount; });
  }

  engine::Scene& scene() { return engine_.scene(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_.frame(1.0 / 60.0);
  }
  std::vector<engine::Collider*> boneColliders() const {
    std::vector<engine::Collider*> out;
    for (auto* c : enemy->node().getComponentsInChildren<engine::Collider>())
      if (&c->node() != &enemy->node()) out.push_back(c);
    return out;
  }
  // A prop hurled at the figure's chest, flying straight at `speed` m/s along -Z.
  void hurlProp(float speed) {
    engine::Node* prop = scene().createNode("prop");
    prop->setLayer(Layers::DYNAMIC_OBJECT_ID);
    prop->setPosition(glm::vec3(0, 1.2f, 2.5f));
    prop->addComponent<engine::SphereCollider>(0.25f);
    auto* body = prop->addComponent<engine::RigidBody>();
    body->setMass(4);
    body->setUseGravity(false);
    body->setVelocity(glm::vec3(0, 0, -speed));
  }

  engine::Store store;
  engine::Engine engine_{3};
  engine::Engine::Running running{engine_};
  Quorral::ProgressStore boundStore{engine_, store};
  engine::AnimationLibrary library;
  EnemyArchetype tuning;
  IdleEnemy* enemy = nullptr;
  int killedCount = 0;
  engine::Subscription killed;
};

TEST_F(BuiltIdleEnemy, StandsAliveWithItsRagdollCollidersWaiting) {
  frames(60);
  EXPECT_FALSE(enemy->Killed());
  EXPECT_EQ(enemy->node().layer(), Layers::ENEMY_ID);
  // The living capsule carries the enemy on its own node: the lasso's strikes rely on it.
  auto* capsule = enemy->node().getComponent<engine::Collider>();
  ASSERT_NE(capsule, nullptr);
  EXPECT_TRUE(capsule->enabled());
  ASSERT_NE(enemy->BodyRigidbody(), nullptr);
  ASSERT_NE(enemy->BodyCollider(), nullptr);
  EXPECT_NE(&enemy->BodyCollider()->node(), &enemy->node());
  ASSERT_FALSE(boneColliders().empty());
  for (auto* c : boneColliders()) {
    EXPECT_FALSE(c->enabled()) << c->node().name();
    EXPECT_EQ(c->node().layer(), Layers::ENEMY_ID) << c->node().name();
  }
  EXPECT_LT(enemy->BodyRigidbody()->speed(), 0.5f);
}

TEST_F(BuiltIdleEnemy, AHurledPropKnocksItDownIntoARagdollThatTumblesAndSettles) {
  frames(10);
  const glm::vec3 hipsAtStart = enemy->BodyRigidbody()->node().position();
  hurlProp(9.0f);
  int frame = 0;
  while (!enemy->Killed() && frame < 60) {
    frames(1);
    ++frame;
  }
  ASSERT_TRUE(enemy->Killed());
  EXPECT_EQ(killedCount, 1);
  for (auto* c : boneColliders()) EXPECT_TRUE(c->enabled()) << c->node().name();

  // It tumbles for a while on the enemy layer, then comes to rest and leaves the hero's layers.
  int tumbling = 0;
  while (enemy->InProgressToRagdoll() && tumbling < 600) {
    for (auto* c : boneColliders()) ASSERT_EQ(c->node().layer(), Layers::ENEMY_ID) << c->node().name();
    frames(1);
    ++tumbling;
  }
  EXPECT_GT(tumbling, 5);
  ASSERT_FALSE(enemy->InProgressToRagdoll()) << "the ragdoll never came to rest";
  EXPECT_LE(enemy->BodyRigidbody()->speed(), 0.5f);
  for (auto* c : boneColliders()) EXPECT_EQ(c->node().layer(), Layers::IGNORE_CHARACTERS_ID) << c->node().name();

  // It went the way of the blow and lies on the ground, not through it.
  const glm::vec3 hips = enemy->BodyRigidbody()->node().position();
  EXPECT_LT(hips.z, hipsAtStart.z - 0.3f);
  EXPECT_LT(hips.y, hipsAtStart.y - 0.4f);
  EXPECT_GT(hips.y, -0.2f);
  EXPECT_EQ(enemy->node().getComponent<engine::SkinnedMeshRenderer>()->material().color, tuning.killedColor);
  EXPECT_EQ(killedCount, 1);
}

TEST_F(BuiltIdleEnemy, ASoftPropBouncesOffAndLeavesItStanding) {
  frames(10);
  hurlProp(2.5f);
  frames(120);
  EXPECT_FALSE(enemy->Killed());
  EXPECT_EQ(killedCount, 0);
}

}  // namespace
}  // namespace Quorral::content
