// Mesh: immutable MeshData shared by any number of renderers, with a unique id the renderer keys its
// GPU buffers by and local bounds for culling.
//
//   auto box = engine::makeMesh(engine::boxMesh({1, 2, 1}));
//   node->addComponent<engine::MeshRenderer>(box, glm::vec4(1, 0.6f, 0.3f, 1));
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/mesh_data.h"

namespace engine {

class Mesh {
public:
  explicit Mesh(MeshData data);

  const MeshData& data() const { return data_; }
  std::uint64_t id() const { return id_; }  // never reused within a run
  const glm::vec3& boundsMin() const { return min_; }
  const glm::vec3& boundsMax() const { return max_; }
  glm::vec3 boundsCenter() const { return (min_ + max_) * 0.5f; }
  float boundsRadius() const { return radius_; }  // around boundsCenter()

  // Skinned meshes: for bone i, the sphere (mesh space) around every vertex it moves at all. A
  // skinned vertex is a weighted mean of its bones' placements of it, so it stays inside the spheres
  // as the bones place them.
  struct BonePart {
    glm::vec3 center{0};
    float radius = -1;  // < 0: the bone moves no vertex
  };
  const std::vector<BonePart>& boneParts() const { return boneParts_; }

private:
  MeshData data_;
  std::vector<BonePart> boneParts_;
  std::uint64_t id_;
  glm::vec3 min_{0}, max_{0};
  float radius_ = 0;
};

using MeshPtr = std::shared_ptr<const Mesh>;

inline MeshPtr makeMesh(MeshData data) { return std::make_shared<const Mesh>(std::move(data)); }

}  // namespace engine
