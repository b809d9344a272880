// Level templates: a checked LevelDescription turned into an engine::NodeTemplate. Every copy builds
// a fresh node tree (root "Level") from the description: scenery, pits, props, enemies, the path with
// its preview, the character, the designers' overlay and, until the game's own level takes over, a
// starter that switches the character on in the first frame.
//
//   auto level = std::make_shared<const LevelDescription>(std::move(*read));
//   engine::NodeTemplate t = levelTemplate(level);
//   buildLevelView(scene, *level);   // camera and light of the game scene
//   t.instantiate(scene);
#pragma once

#include <memory>

#include "engine/core/core.h"
#include "game/content/level/level_description.h"

namespace Quorral::content {

engine::NodeTemplate levelTemplate(std::shared_ptr<const LevelDescription> level);

// The camera (at the level's view) and the outdoor light of the scene a level plays in.
engine::Node* buildLevelView(engine::Scene& scene, const LevelDescription& level);

}  // namespace Quorral::content
