// Level warnings: what a well-formed level may mean but a designer should look at again. They never
// stop the game or fail `quorral check`.
//
//   for (const auto& w : levelWarnings(level)) std::puts(w.text().c_str());
//   // "level_gunners.json: /waypoints/1/targetEnemies/2: warning: "Gunner 3" stands 13.8 m from ..."
#pragma once

#include <vector>

#include "engine/data/data.h"
#include "game/content/level/level_description.h"

namespace Quorral::content {

// A target enemy that stays beyond the lasso's reach (the throw's length and the loop's catching
// radius) from the stop where the character fights it.
std::vector<engine::Problem> levelWarnings(const LevelDescription& level);

}  // namespace Quorral::content
