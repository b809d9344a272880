// SkinnedMeshRenderer: a mesh deformed on the GPU by a list of bone nodes. Bone i of the mesh's
// boneIndices is bones()[i]; the mesh's bindPoses[i] takes mesh space into that bone's space at rest.
// A bone that is gone (or missing) holds its part of the mesh at rest relative to the renderer's node.
//
//   auto* skin = figure->addComponent<engine::SkinnedMeshRenderer>(mesh, bodyColour);
//   skin->setBones({hips, spine});
#pragma once

#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_constants.h"
#include "engine/render/render_registry.h"

namespace engine {

class SkinnedMeshRenderer : public RegisteredComponent<SkinnedMeshRenderer> {
public:
  static constexpr int MAX_BONES = render::MAX_BONES;  // the shaders' palette

  SkinnedMeshRenderer() = default;
  explicit SkinnedMeshRenderer(MeshPtr mesh, const glm::vec4& color = glm::vec4(1))
      : mesh_(std::move(mesh)), material_(color) {}

  const MeshPtr& mesh() const { return mesh_; }
  void setMesh(MeshPtr mesh) { mesh_ = std::move(mesh); }
  // A coarser cut on the same bones and bind poses, drawn where facets do not show: into the shadow
  // map, and on screen while the figure is small and far. Null: the mesh itself everywhere.
  const MeshPtr& coarseMesh() const { return coarseMesh_; }
  void setCoarseMesh(MeshPtr mesh) { coarseMesh_ = std::move(mesh); }
  const std::vector<Ref<Node>>& bones() const { return bones_; }
  void setBones(std::vector<Ref<Node>> bones) { bones_ = std::move(bones); }
  Material& material() { return material_; }
  const Material& material() const { return material_; }

  // The skinning palette for this frame: the drawn matrix of bone i (see Node::drawMatrix) times its
  // bind pose.
  void boneMatrices(std::vector<glm::mat4>& out) const;

  bool castShadows = true;

private:
  MeshPtr mesh_, coarseMesh_;
  std::vector<Ref<Node>> bones_;
  Material material_;
};

}  // namespace engine
