// Mesh: immutable MeshData shared by any number of renderers, with a unique id the renderer keys its
// GPU buffers by and local bounds for culling.
//
//   auto box = engine::makeMesh(engine::boxMesh({1, 2, 1}));
//   node->addComponent<engine::MeshRenderer>(box, glm::vec4(1, 0.6f, 0.3f, 1));
#pragma once

#include <cstdint>
#include <memory>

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

private:
  MeshData data_;
  std::uint64_t id_;
  glm::vec3 min_{0}, max_{0};
  float radius_ = 0;
};

using MeshPtr = std::shared_ptr<const Mesh>;

inline MeshPtr makeMesh(MeshData data) { return std::make_shared<const Mesh>(std::move(data)); }

}  // namespace engine
