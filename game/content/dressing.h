// Dressing: where a themed level's scattered pieces stand. The play area (the ground and its pits,
// the path, every placed object, walkers' routes, helicopters, the bonus throw from the platform to
// the target) is kept clear by the theme's margin beyond each piece's own reach; the land round it,
// out to the theme's reach, is scattered on a jittered grid from the theme's seed and the level's name,
// so every copy of a level is dressed alike and two levels of one theme differently. The pieces have
// no colliders and draw on no random numbers of the game's: they never change play. A lower share
// (slow devices) keeps a subset of the same pieces.
//
//   const PlayArea area = playArea(level);
//   for (const DressingPlacement& p : placeDressing(theme, area, level.name, 1.0f)) ...
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "game/content/level/level_description.h"
#include "game/content/theme.h"

namespace Quorral::content {

struct PlayArea {
  std::vector<glm::vec4> rects;   // across the ground: x, z min and max
  std::vector<glm::vec3> discs;   // x, z and a radius
  glm::vec4 bounds{0};            // around all of it: x, z min and max
  float groundTop = 0;            // the top of the lowest ground
  float lowest = 0;               // the lowest thing placed (a pit's floor)

  // Metres from p to the play area across the ground; 0 inside.
  float clearance(const glm::vec2& p) const;
  bool empty() const { return rects.empty() && discs.empty(); }
};

PlayArea playArea(const LevelDescription& level);

// The height of a themed level's floor: the theme's depth under the lowest ground, and under every pit.
float floorHeight(const Theme& theme, const PlayArea& area);

struct DressingPlacement {
  const DressingPiece* piece = nullptr;
  glm::vec3 position{0};  // on the floor
  float yaw = 0;          // degrees
  float scale = 1;
  float shade = 1;        // its colour's brightness, a little each way
};

// The level's dressing with `share` (0..1) of the scattered pieces kept; the backdrop always whole.
std::vector<DressingPlacement> placeDressing(const Theme& theme, const PlayArea& area, const std::string& levelName,
                                             float share);

}  // namespace Quorral::content
