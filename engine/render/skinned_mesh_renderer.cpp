#include "engine/render/skinned_mesh_renderer.h"

#include <algorithm>

#include "engine/core/node.h"

namespace engine {

void SkinnedMeshRenderer::boneMatrices(std::vector<glm::mat4>& out) const {
  out.clear();
  if (!mesh_) return;
  const auto& poses = mesh_->data().bindPoses;
  std::size_t count = std::min<std::size_t>(poses.size(), MAX_BONES);
  glm::mat4 rest = node().drawMatrix();
  for (std::size_t i = 0; i < count; ++i) {
    Node* bone = i < bones_.size() ? bones_[i].get() : nullptr;
    // A missing bone keeps its vertices where the mesh has them at rest.
    out.push_back(bone ? bone->drawMatrix() * poses[i] : rest);
  }
}

}  // namespace engine
