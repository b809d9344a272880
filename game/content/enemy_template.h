// Enemy templates: the node trees of enemy figures, built procedurally from an archetype.
//
//   engine::AnimationLibrary library;
//   auto controller = library.controller(dataPath("animation/enemy.controller.json"), error);
//   IdleEnemy* enemy = buildIdleEnemy(scene, levelNode, "Enemy", archetype, controller);
//   enemy->node().setPosition(spot);
//
// The figure's root carries the enemy, the animator, the skinned mesh, the ragdoll switch and the
// living figure's kinematic body and capsule; the skeleton hangs below with a body, a collider and a
// joint per bone. Root and bones are on the enemy layer; the bone colliders wait disabled until death.
// The moving kinds add a trigger around the figure (child "Touch") that kills the character; the
// shooting kinds carry their gun, muzzle flash and warning sign, the boss its health bar overhead.
#pragma once

#include <memory>
#include <string>

#include "engine/anim/controller.h"
#include "engine/core/scene.h"
#include "game/content/enemy_archetype.h"
#include "game/content/hazard_archetypes.h"
#include "game/content/particle_effects.h"
#include "game/enemies/boss_static_enemy.h"
#include "game/enemies/idle_enemy.h"
#include "game/enemies/moving_enemy.h"
#include "game/enemies/static_enemy.h"
#include "game/enemies/targeting_moving_enemy.h"

namespace Quorral::content {

using ControllerPtr = std::shared_ptr<const engine::Controller>;

// Builds an idle enemy as a new node named `name` under `parent` (the scene root when null), standing
// on the parent's origin and facing -Z. Without a controller the figure holds its rest pose.
IdleEnemy* buildIdleEnemy(engine::Scene& scene, engine::Node* parent, const std::string& name,
                          const EnemyArchetype& archetype, ControllerPtr controller = nullptr);

// The moving kinds stand still until armed; a walker needs its waypoints set before that.
MovingEnemy* buildMovingEnemy(engine::Scene& scene, engine::Node* parent, const std::string& name,
                              const MoverArchetype& archetype, ControllerPtr controller = nullptr);
TargetingMovingEnemy* buildTargetingMovingEnemy(engine::Scene& scene, engine::Node* parent, const std::string& name,
                                                const MoverArchetype& archetype, ControllerPtr controller = nullptr);

// Gunners shoot copies of a bullet built from `bullet`, each shot with the effects' muzzle flash.
StaticEnemy* buildStaticEnemy(engine::Scene& scene, engine::Node* parent, const std::string& name,
                              const GunnerArchetype& archetype, const BulletArchetype& bullet,
                              const ParticleEffects& effects, ControllerPtr controller = nullptr);
BossStaticEnemy* buildBossStaticEnemy(engine::Scene& scene, engine::Node* parent, const std::string& name,
                                      const GunnerArchetype& archetype, const BulletArchetype& bullet,
                                      const ParticleEffects& effects, ControllerPtr controller = nullptr);

}  // namespace Quorral::content
