// A small hand-built enemy for the enemy rules: a root on the enemy layer with the living figure's
// kinematic body, capsule, animator and skin, and a few bone bodies whose colliders exist only for the
// ragdoll. Bones float (no gravity) and sit apart, so their velocities change only when a rule does it.
// There is no ragdoll component: the rules' own switch steps are what these tests watch.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/core.h"
#include "engine/haptics/haptics.h"
#include "engine/physics/physics.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/store/store.h"
#include "game/base/constants.h"
#include "game/base/progress_store.h"
#include "game/base/settings.h"
#include "game/enemies/idle_enemy.h"

namespace Quorral::testing {

inline constexpr glm::vec4 KILLED_GREY{0.3f, 0.3f, 0.35f, 1.0f};
inline constexpr std::uint32_t DAMAGE_LAYERS =
    (1u << Constants::LayersIds::ENEMY_ID) | (1u << Constants::LayersIds::DYNAMIC_OBJECT_ID);

class EnemyTest : public ::testing::Test {
protected:

  // Builds the figure with `boneCount` bones; the enemy has started after this.
  void build(int boneCount = 3) {
    root = scene().createNode("enemy");
    root->setLayer(Constants::LayersIds::ENEMY_ID);
    animState = root->addComponent<engine::RigidBody>();
    animState->setKinematic(true);
    mainCollider = root->addComponent<engine::CapsuleCollider>(0.35f, 1.8f, 1, glm::vec3(0, 0.9f, 0));
    animator = root->addComponent<engine::Animator>();
    skin = root->addComponent<engine::SkinnedMeshRenderer>(nullptr, glm::vec4(1, 0, 0, 1));
    enemy = root->addComponent<IdleEnemy>();
    enemy->damageLayers = DAMAGE_LAYERS;

    engine::RagdollRig rig;
    rig.animator = animator;
    rig.meshRenderer = skin;
    rig.mainCollider = mainCollider;
    rig.animStateRigidbody = animState;
    rig.animStateCollider = mainCollider;
    for (int i = 0; i < boneCount; ++i) {
      engine::Node* b = scene().createNode("bone" + std::to_string(i), root);
      b->setLayer(Constants::LayersIds::ENEMY_ID);
      b->setLocalPosition(glm::vec3(3.0f * static_cast<float>(i), 10.0f, 0));
      auto* body = b->addComponent<engine::RigidBody>();
      body->setUseGravity(false);
      auto* collider = b->addComponent<engine::SphereCollider>(0.2f);
      collider->setEnabled(false);
      bones.push_back(body);
      boneColliders.push_back(collider);
      rig.bonesRigidbodies.emplace_back(body);
      rig.bonesColliders.emplace_back(collider);
      rig.allColliders.emplace_back(collider);
    }
    if (boneCount > 0) {
      rig.bodyRigidbody = bones[0];
      rig.bodyCollider = boneColliders[0];
    }
    enemy->wire(rig, KILLED_GREY);
    killedEvents = enemy->OnKilled.listen([this](Enemy* e) { killedBy.push_back(e); });
    frames(1);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_.frame(1.0 / 60.0);
  }
  engine::Scene& scene() { return engine_.scene(); }
  engine::RecordingHaptics& haptics() { return *engine_.system<engine::Haptics>().recording(); }

  engine::Store store;  // in memory: the vibration setting of these tests
  engine::Engine engine_{7};
  engine::Engine::Running running{engine_};
  Quorral::ProgressStore boundStore{engine_, store};
  engine::Node* root = nullptr;
  IdleEnemy* enemy = nullptr;
  engine::RigidBody* animState = nullptr;
  engine::CapsuleCollider* mainCollider = nullptr;
  engine::Animator* animator = nullptr;
  engine::SkinnedMeshRenderer* skin = nullptr;
  std::vector<engine::RigidBody*> bones;
  std::vector<engine::SphereCollider*> boneColliders;
  std::vector<Enemy*> killedBy;
  engine::Subscription killedEvents;
};

}  // namespace Quorral::testing
