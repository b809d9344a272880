// MeshRenderer: draws a mesh at its node's world placement with its own material instance.
//
//   auto* r = node->addComponent<engine::MeshRenderer>(engine::makeMesh(engine::sphereMesh()), glm::vec4(1, 0.8f, 0.2f, 1));
//   r->castShadows = false;
#pragma once

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_registry.h"

namespace engine {

class MeshRenderer : public RegisteredComponent<MeshRenderer> {
public:
  MeshRenderer() = default;
  explicit MeshRenderer(MeshPtr mesh, const glm::vec4& color = glm::vec4(1)) : mesh_(std::move(mesh)), material_(color) {}

  const MeshPtr& mesh() const { return mesh_; }
  void setMesh(MeshPtr mesh) { mesh_ = std::move(mesh); }
  Material& material() { return material_; }
  const Material& material() const { return material_; }

  bool castShadows = true;
  bool receiveShadows = true;  // false: drawn without looking shadows up (dressing far from play)

private:
  MeshPtr mesh_;
  Material material_;
};

}  // namespace engine
