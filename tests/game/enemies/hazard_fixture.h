// The hero's headless scene (player_fixture.h) with the fighting kinds and hazards built from their
// templates: gunners, a boss, walkers, chasers, bombs and a helicopter. The figures animate with the
// enemy controller, so a gunner fires from its aiming pose as in play.
#pragma once

#include <gtest/gtest.h>

#include "engine/anim/animation_data.h"
#include "engine/render/particle_system.h"
#include "game/content/enemy_template.h"
#include "game/content/hazard_template.h"
#include "game/enemies/bullet.h"
#include "tests/game/player/player_fixture.h"

namespace Quorral::testing {

class HazardTest : public PlayerTest {
protected:
  HazardTest() {
    engine::Problems problems;
    controller = library.controller(content::dataPath("animation/enemy.controller.json"), problems);
    EXPECT_TRUE(controller) << problems.text();
  }

  // Places a built figure at `at`, facing `facing` (the character's spot by default).
  template <class T>
  T* place(T* e, const glm::vec3& at, const glm::vec3& facing = glm::vec3(0)) {
    e->node().setPosition(at);
    if (glm::length(facing - at) > 1e-3f) e->node().lookAt(glm::vec3(facing.x, at.y, facing.z));
    return e;
  }
  StaticEnemy* addGunner(const std::string& name, const glm::vec3& at, content::GunnerArchetype tuning = {}) {
    return place(content::buildStaticEnemy(scene(), nullptr, name, tuning, bulletTuning, effects, controller), at);
  }
  BossStaticEnemy* addBoss(const std::string& name, const glm::vec3& at, content::GunnerArchetype tuning = {}) {
    return place(content::buildBossStaticEnemy(scene(), nullptr, name, tuning, bulletTuning, effects, controller), at);
  }
  Bomb* addBomb(const std::string& name, const glm::vec3& at) {
    Bomb* b = content::buildBomb(scene(), nullptr, name, bombTuning, effects);
    b->node().setPosition(at);
    return b;
  }

  std::vector<Bullet*> bullets() { return scene().findAll<Bullet>(); }
  engine::Node* target() const { return character->TargetForEnemies(); }

  engine::AnimationLibrary library;
  content::ControllerPtr controller;
  content::BulletArchetype bulletTuning;
  content::BombArchetype bombTuning;
  content::ParticleEffects effects = shippedEffects();
};

}  // namespace Quorral::testing
