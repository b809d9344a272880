// The bonus game's stage, built procedurally from its description: the lifting platform at the end of
// the path, the bonus enemy on a pillar at the platform's raised height, the target (a striped board on
// a post) with its collider, the magnet volume just in front of the bullseye, the shatter object that
// bursts on a hit, and the miss volume around the ground. The target and the magnet are modelled at
// 1 / 14 of their size: the opening grows them to scale 14.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/controller.h"
#include "engine/core/scene.h"
#include "game/content/enemy_archetype.h"
#include "game/content/particle_effects.h"

namespace Quorral {
class BonusGame;
}

namespace Quorral::content {

struct BonusGameDescription {
  std::string name = "BonusGame";
  glm::vec3 platform{0};          // the platform's top centre, where the path ends
  float platformSize = 2.4f;      // metres across
  float endHeightPlatform = 4;    // metres the platform rises
  float fadeDuration = 1.2f;      // seconds the rise takes
  std::string enemyName = "Bonus Enemy";
  std::string enemyArchetype = "enemy";
  EnemyArchetype enemyTuning;
  glm::vec3 enemy{0};             // where the bonus enemy stands (its pillar reaches up to here)
  glm::vec3 target{0};            // centre of the target's face, at full size
  float targetRadius = 2.4f;      // metres: the board at full size
  float magnetRadius = 1.3f;      // metres: the paying volume at full size
  glm::vec3 missSize{80, 2, 80};  // metres: the miss volume, centred on the ground under the target
  std::vector<int> coinsVariants;
  float firstAreaSize = 0.6f, secondAreaSize = 1.3f, thirdAreaSize = 2.4f;  // overlay rings, metres
};

// Builds the stage under `parent` (the level's root). The bonus enemy is named desc.enemyName.
// The bullseye bursts with the effects' bonus sparkles.
BonusGame* buildBonusStage(engine::Scene& scene, engine::Node& parent, const BonusGameDescription& desc,
                           const ParticleEffects& effects, std::shared_ptr<const engine::Controller> enemyController);

}  // namespace Quorral::content
