// The lasso sandbox: the character on a ground, six idle enemies and four props around it at
// different distances and directions, and a pit whose bottom removes whatever falls in. A fixed
// camera looks on from behind and above. Every enemy and prop has a unique name.
#pragma once

#include <optional>
#include <string>

#include "engine/anim/controller.h"
#include "engine/core/scene.h"
#include "game/content/character_archetype.h"
#include "game/content/enemy_archetype.h"
#include "game/content/physics_layers.h"

namespace Quorral::content {

struct SandboxData {
  PhysicsLayers layers;
  CharacterArchetype hero;
  EnemyArchetype enemy;
  std::shared_ptr<const engine::Controller> enemyController;
};

// Reads the data files the sandbox is made from; nullopt with every problem in `error` otherwise.
std::optional<SandboxData> loadSandboxData(std::string& error);

void buildSandbox(engine::Scene& scene, const SandboxData& data);

}  // namespace Quorral::content
