// Enemy templates: the node trees of enemy figures, built procedurally from an archetype.
//
//   engine::AnimationLibrary library;
//   auto controller = library.controller(dataPath("animation/enemy.controller.json"), error);
//   IdleEnemy* enemy = buildIdleEnemy(scene, levelNode, "Enemy", archetype, controller);
//   enemy->node().setPosition(spot);
//
// The figure's root carries the IdleEnemy, the animator, the skinned mesh, the ragdoll switch and the
// living figure's kinematic body and capsule; the skeleton hangs below with a body, a collider and a
// joint per bone. Root and bones are on the enemy layer; the bone colliders wait disabled until death.
#pragma once

#include <memory>
#include <string>

#include "engine/anim/controller.h"
#include "engine/core/scene.h"
#include "game/content/enemy_archetype.h"
#include "game/enemies/idle_enemy.h"

namespace Quorral::content {

// Builds an idle enemy as a new node named `name` under `parent` (the scene root when null), standing
// on the parent's origin and facing -Z. Without a controller the figure holds its rest pose.
IdleEnemy* buildIdleEnemy(engine::Scene& scene, engine::Node* parent, const std::string& name,
                          const EnemyArchetype& archetype,
                          std::shared_ptr<const engine::Controller> controller = nullptr);

}  // namespace Quorral::content
