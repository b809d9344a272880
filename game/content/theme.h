// Themes: the places levels are set in, one data file each (data/themes/<name>.json, docs/themes.md):
// the palette of the level's own pieces (ground, path, walls, pits), the land around and below it
// (a floor far under the ground, the cliffs down to it), the sky, fog and sun, and the dressing
// scattered round the play area from the theme's seed. A level names its theme ("theme": "canyon");
// a level without one keeps the plain look (plainTheme()).
//
//   engine::Problems problems;
//   std::optional<Theme> canyon = readTheme("data/themes/canyon.json", problems);
#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/render/mesh.h"
#include "game/content/dressing_meshes.h"

namespace Quorral::content {

struct ThemeSun {
  glm::vec3 colour{1.0f, 0.96f, 0.9f};
  float intensity = 1;
  float pitch = -55, yaw = 35;  // degrees: the sun shines down its node's -Z turned so
  float shadowStrength = 0.6f;
};

struct ThemeSky {
  glm::vec3 top{0.42f, 0.68f, 0.98f}, horizon{0.86f, 0.93f, 1.0f}, bottom{0.80f, 0.86f, 0.92f};
  glm::vec3 ambientSky{0.55f, 0.62f, 0.75f}, ambientGround{0.42f, 0.38f, 0.34f};
  glm::vec3 fog{0.86f, 0.93f, 1.0f};
  float fogStart = 30, fogEnd = 140;  // metres
};

// One kind of dressing a theme scatters: its mesh is built once from the kind and the colours.
struct DressingPiece {
  DressingKind kind = DressingKind::Rock;
  float weight = 1;                  // how often, against the theme's other pieces
  glm::vec2 scale{1, 1};             // drawn between these sizes
  float glow = 0;                    // 0..1, how much it ignores the light (lit windows, lamps)
  float smoothness = 0.1f;
  engine::MeshPtr mesh;
  float radius = 1;                  // metres: how far it reaches across the ground at scale 1
};

struct ThemeDressing {
  std::uint32_t seed = 1;
  float spacing = 6;     // metres between neighbouring pieces, about
  float margin = 2;      // metres kept clear round the play area, beyond a piece's own reach
  float reach = 40;      // metres from the play area the scatter goes out to
  std::vector<DressingPiece> pieces;
  // Far shapes round the whole level (mountains, mesas, a far shore): a count of them, scattered between
  // near and far metres from the level's middle.
  std::vector<DressingPiece> backdrop;
  int backdropCount = 0;
  float backdropNear = 110, backdropFar = 170;
};

struct Theme {
  std::string name;  // its file's name, without .json; empty for the plain look
  glm::vec4 ground{0.55f, 0.78f, 0.45f, 1}, ramps{0.55f, 0.78f, 0.45f, 1}, walls{0.55f, 0.78f, 0.45f, 1};
  glm::vec4 pits{0.36f, 0.30f, 0.26f, 1};
  std::optional<glm::vec4> path;  // a trodden way along the flat legs, when given
  ThemeSky sky;
  ThemeSun sun;
  // The land under the level: a floor `floorDepth` metres under the lowest ground (and under every pit)
  // and cliffs down to it under the ground's edges. The plain look has neither.
  bool land = false;
  glm::vec4 floor{0.4f, 0.6f, 0.35f, 1}, cliffs{0.5f, 0.42f, 0.32f, 1};
  float floorDepth = 8, floorSmoothness = 0.05f;
  ThemeDressing dressing;
};

// Today's look: no land, no dressing, the engine's sky and sun.
const Theme& plainTheme();

// Reads and checks a theme file; nullopt with every problem added.
std::optional<Theme> readTheme(const std::string& path, engine::Problems& problems);

// data/themes
std::string themesDirectory();

}  // namespace Quorral::content
