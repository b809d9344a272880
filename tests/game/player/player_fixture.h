// A small headless scene for the hero: the real character built from data/archetypes/hero.json, a
// camera looking on from behind and above, a ground, the game's layer matrix and an in-memory store.
// Presses go through the Input system at screen pixels; the lasso's events are written down in order.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/core.h"
#include "engine/haptics/haptics.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/store/store.h"
#include "engine/tween/tween.h"
#include "game/base/constants.h"
#include "game/base/progress_store.h"
#include "game/base/settings.h"
#include "game/content/character_archetype.h"
#include "game/content/character_template.h"
#include "game/content/enemy_template.h"
#include "game/content/physics_layers.h"
#include "game/enemies/idle_enemy.h"
#include "game/player/character.h"
#include "game/player/dynamic_object.h"
#include "game/player/lasso.h"
#include "game/player/lasso_destroyer.h"
#include "game/player/lasso_receiver.h"
#include "tests/game/shipped_data.h"

namespace Quorral::testing {

// A point at the chest of a standing enemy, where a press aims at it.
inline glm::vec3 chestOf(const Enemy* e) { return e->node().position() + glm::vec3(0, 1.0f, 0); }

class PlayerTest : public ::testing::Test {
protected:
  static constexpr double FRAME = 1.0 / 60.0;

  PlayerTest() {
    engine::Problems problems;
    auto layers = content::loadPhysicsLayers(content::dataPath("physics_layers.json"), problems);
    EXPECT_TRUE(layers.has_value()) << problems.text();
    if (layers) content::applyPhysicsLayers(*layers, engine_.system<engine::PhysicsWorld>());
    auto hero = shippedHero(problems);
    EXPECT_TRUE(hero.has_value()) << problems.text();
    if (hero) archetype = *hero;
  }

  // The ground, the camera and the character, switched on and started.
  void build() {
    ground = scene().createNode("Ground");
    ground->setPosition(glm::vec3(0, -0.5f, 0));
    ground->addComponent<engine::BoxCollider>(glm::vec3(60, 1, 60));
    engine::Node* eye = scene().createNode("Camera");
    // High enough that ground points on every side of the hero, out to about 15 units ahead and 5
    // behind, are in front of the camera and on the screen.
    eye->setPosition(glm::vec3(0, 14, 10));
    eye->lookAt(glm::vec3(0, 0, -3));
    camera = eye->addComponent<engine::Camera>();
    character = buildCharacter(scene().root(), archetype);
    lasso = character->Lasso();
    // The figure holds its rest pose, so that the hand (the origin of every throw) stays put.
    if (character->animator) character->animator->setEnabled(false);
    character->Setup(camera);
    subscriptions.push_back(lasso->OnThrowing.listen([this](bool v) { record(v ? "Throwing(true)" : "Throwing(false)"); }));
    subscriptions.push_back(lasso->OnRotating.listen([this](bool v) { record(v ? "Rotating(true)" : "Rotating(false)"); }));
    frames(1);
    character->Enable(true);
    frames(1);
    events.clear();  // the lasso reports its drop when the character starts; these tests begin after it
  }

  IdleEnemy* addEnemy(const std::string& name, const glm::vec3& at) {
    IdleEnemy* e = content::buildIdleEnemy(scene(), nullptr, name, content::EnemyArchetype{});
    e->node().setPosition(at);
    subscriptions.push_back(e->OnKilled.listen([this, name](Enemy*) { record("Killed " + name); }));
    return e;
  }

  // A loose crate on the props' layer: a body of `mass` kg with a box collider and a DynamicObject.
  engine::RigidBody* addProp(const glm::vec3& at, float mass = 2.0f) {
    engine::Node* n = scene().createNode("Prop");
    n->setLayer(Constants::LayersIds::DYNAMIC_OBJECT_ID);
    n->setPosition(at);
    auto* body = n->addComponent<engine::RigidBody>();
    body->setMass(mass);
    n->addComponent<engine::BoxCollider>(glm::vec3(0.8f));
    n->addComponent<DynamicObject>();
    return body;
  }

  void record(const std::string& what) { events.push_back(what); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_.frame(frameSeconds);
  }
  // Runs frames until `done` holds (true) or `limit` frames have passed (false).
  template <class F>
  bool runUntil(F done, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }

  // One frame with the primary pointer pressed at a screen pixel, then released.
  void press(const glm::vec2& pixel) {
    engine::InputSnapshot s;
    s.pointer.pressed = true;
    s.pointer.down = true;
    s.pointer.position = pixel;
    input().set(s);
    frames(1);
    s.pointer.pressed = false;
    s.pointer.down = false;
    s.pointer.released = true;
    input().set(s);
    frames(1);
    input().set(engine::InputSnapshot{});
  }
  glm::vec2 pixelOf(const glm::vec3& world) const {
    glm::vec3 p = camera->worldToScreenPoint(world);
    return glm::vec2(p.x, p.y);
  }
  void pressAt(const glm::vec3& world) { press(pixelOf(world)); }

  // A ground point `distance` from the pivot along a horizontal heading.
  glm::vec3 groundAlong(const glm::vec3& heading, float distance) const {
    glm::vec3 pivot = lasso->rotatorTransform->position();
    return glm::vec3(pivot.x, 0, pivot.z) + glm::normalize(glm::vec3(heading.x, 0, heading.z)) * distance;
  }
  glm::vec3 hand() const { return lasso->secondLassoBone->position(); }
  bool ready() const { return !lasso->Throwing() && !lasso->Attracting() && !lasso->Rotating(); }

  // Throws at `enemyOrProp` (a world point on its body) and runs until the swing has begun.
  bool catchAndSwing(const glm::vec3& at) {
    pressAt(at);
    return runUntil([this] { return lasso->Rotating(); }, 120);
  }

  engine::Scene& scene() { return engine_.scene(); }
  engine::Input& input() { return engine_.system<engine::Input>(); }
  engine::RecordingHaptics& haptics() { return *engine_.system<engine::Haptics>().recording(); }

  double frameSeconds = FRAME;  // the display rate the frames run at
  engine::Store store;  // in memory: the vibration setting of these tests
  engine::Engine engine_{11};
  engine::Engine::Running running{engine_};
  Quorral::ProgressStore boundStore{engine_, store};
  content::CharacterArchetype archetype;
  engine::Node* ground = nullptr;
  engine::Camera* camera = nullptr;
  Character* character = nullptr;
  Lasso* lasso = nullptr;
  std::vector<std::string> events;
  std::vector<engine::Subscription> subscriptions;
};

}  // namespace Quorral::testing
