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
  if (!data_.skinned()) return;
  // Each bone's box of the vertices it moves, then the sphere around that box's middle.
  const std::size_t bones = data_.bindPoses.size();
  std::vector<glm::vec3> lo(bones, glm::vec3(INFINITY)), hi(bones, glm::vec3(-INFINITY));
  auto each = [&](auto&& f) {
    for (std::size_t v = 0; v < data_.positions.size() && v < data_.boneIndices.size(); ++v)
      for (int k = 0; k < 4; ++k) {
        const std::size_t b = data_.boneIndices[v][static_cast<std::size_t>(k)];
        if (b < bones && (v >= data_.boneWeights.size() || data_.boneWeights[v][k] > 0)) f(b, data_.positions[v]);
      }
  };
  each([&](std::size_t b, const glm::vec3& p) {
    lo[b] = glm::min(lo[b], p);
    hi[b] = glm::max(hi[b], p);
  });
  boneParts_.resize(bones);
  for (std::size_t b = 0; b < bones; ++b)
    if (lo[b].x <= hi[b].x) boneParts_[b].center = (lo[b] + hi[b]) * 0.5f;
  each([&](std::size_t b, const glm::vec3& p) { boneParts_[b].radius = std::max(boneParts_[b].radius, glm::distance(p, boneParts_[b].center)); });
}

}  // namespace engine
