// Level templates: a checked LevelDescription turned into an engine::NodeTemplate. Every copy builds
// a fresh node tree (its root named as the level file, "level_02") from the description: scenery, pits, props, enemies, the path with
// its preview, the character, the bonus game, the designers' overlay, and the Level with its gameplay
// handler that plays it once set up and started (by the game flow, or by --level).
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

// Builds the level once in a scene of its own and adds what the build got wrong (a lasso without its
// wiring): `quorral check` asks this of every level that reads cleanly.
void checkLevelBuild(const LevelDescription& level, engine::Problems& problems);

// The camera of the scene a level plays in (the level brings its own sun and sky): the camera stands
// at the level's view under a CameraController (found with scene.findAll<CameraController>()), which
// follows the character once the level is set up and the controller is made active.
engine::Node* buildLevelView(engine::Scene& scene, const LevelDescription& level);

}  // namespace Quorral::content
