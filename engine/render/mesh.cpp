#include "engine/render/mesh.h"

#include <atomic>
#include <cmath>

namespace engine {

namespace {
std::atomic<std::uint64_t> nextMeshId{1};
}

Mesh::Mesh(MeshData data) : data_(std::move(data)), id_(nextMeshId++) {
  if (data_.positions.empty()) return;
  min_ = max_ = data_.positions.front();
  for (const auto& p : data_.positions) {
    min_ = glm::min(min_, p);
    max_ = glm::max(max_, p);
  }
  glm::vec3 c = boundsCenter();
  float r2 = 0;
  for (const auto& p : data_.positions) {
    glm::vec3 d = p - c;
    r2 = std::max(r2, glm::dot(d, d));
  }
  radius_ = std::sqrt(r2);
}

}  // namespace engine
