// Dressing meshes: the low-poly pieces themes scatter round a level (trees, rocks, fences, houses,
// boats, cliffs, mountains) and the props of play, each one mesh with flat facets and its parts coloured in its vertices,
// so every piece of a kind is one instanced draw. A piece stands on its origin, about a metre to ten
// across at scale 1; `reach` is its radius across the ground.
//
//   DressingParts parts = dressingParts(DressingKind::Pine);     // "trunk", "needles", "tips"
//   engine::MeshData pine = dressingMesh(DressingKind::Pine, {{"needles", {0.2f, 0.5f, 0.3f, 0}}}).mesh;
#pragma once

#include <glm/glm.hpp>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/mesh_data.h"

namespace Quorral::content {

enum class DressingKind {
  Pine, Tree, Bush, Rock, Boulders, Cactus, Mesa, Mountain, Hill, House, Shed, Fence, Crates,
  Boat, Buoy, Piling, Lamp, IceShard, Snowman, Flowers
};

struct DressingPart {
  std::string name;
  glm::vec4 colour;  // its default: rgb, and how much it glows
};

// The kind's parts, in order, each with its default colour.
const std::vector<DressingPart>& dressingParts(DressingKind kind);
// The kinds by the names data files give them ("pine", "ice-shard"...), in order.
const std::vector<std::pair<std::string_view, DressingKind>>& dressingKindNames();

struct DressingShape {
  engine::MeshData mesh;
  float reach = 1;  // metres across the ground from its origin, at scale 1
};

// The loose props the lasso catches, centred on their middle, white where the material's colour shows
// and shaded where the eye needs a shape: a crate of `size` with darker edges and a band round its
// middle, a barrel that bulges between its hoops.
engine::MeshData crateMesh(float size);
engine::MeshData barrelMesh(float radius, float height);

// The kind's mesh with its parts in the given colours (a part left out takes its default); `seed`
// varies the shapes of rocks and hills.
DressingShape dressingMesh(DressingKind kind, const std::map<std::string, glm::vec4>& colours, std::uint32_t seed = 1);

}  // namespace Quorral::content
