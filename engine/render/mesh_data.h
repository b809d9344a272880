// MeshData: triangles on the CPU, shared by the renderer, the figure builder and the UI.
// Skinned meshes carry up to four bone influences per vertex; bone i of a skinned mesh is the i-th
// node of its renderer's bone list, and bindPoses[i] maps mesh space into that bone's space at rest.
#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

struct MeshData {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;                       // optional
  // Optional, one a vertex: rgb multiplies the material's colour, so one mesh carries a low-poly
  // figure's parts (a trunk and its leaves, a crate's boards and its edges) and one draw shows them
  // all; a glows (0..1, as the material's emission: a lit window). A triangle takes its last vertex's.
  std::vector<glm::vec4> colours;
  std::vector<std::uint32_t> indices;               // triangles, counter-clockwise front faces
  std::vector<std::array<std::uint8_t, 4>> boneIndices;  // skinned meshes only
  std::vector<glm::vec4> boneWeights;               // skinned meshes only; each sums to 1
  std::vector<glm::mat4> bindPoses;                 // skinned meshes only; one per bone

  bool skinned() const { return !boneIndices.empty(); }
};

}  // namespace engine
