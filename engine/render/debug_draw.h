// DebugDraw: lines and wire shapes for the designers' overlay, drawn over the scene only while the
// overlay is on (F1 in a window). Shapes are kept for the frame that drew them: call from update()
// or afterUpdate() every frame you want them. While the overlay is off every call returns at once.
//
//   auto& dbg = engine.system<engine::DebugDraw>();
//   dbg.line(a, b, {1, 0, 0, 1});
//   dbg.wireSphere(enemy.position(), 0.5f);
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/mesh_data.h"

namespace engine {

struct DebugLine {
  glm::vec3 a, b;
  glm::vec4 color;
};

class DebugDraw final : public System {
public:
  explicit DebugDraw(Engine& engine) : engine_(&engine) {}

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  void toggle() { setEnabled(!enabled_); }

  void line(const glm::vec3& a, const glm::vec3& b, const glm::vec4& color = {1, 1, 0, 1});
  void ray(const glm::vec3& origin, const glm::vec3& direction, const glm::vec4& color = {1, 1, 0, 1});
  void wireSphere(const glm::vec3& center, float radius, const glm::vec4& color = {0, 1, 1, 1});
  void wireCube(const glm::vec3& center, const glm::vec3& size, const glm::vec4& color = {0, 1, 0, 1});
  void wireCube(const glm::mat4& transform, const glm::vec3& size, const glm::vec4& color = {0, 1, 0, 1});
  void wireMesh(const MeshData& mesh, const glm::mat4& transform, const glm::vec4& color = {1, 1, 1, 1});

  // The lines drawn in the current frame (empty once a new frame has begun without drawing).
  const std::vector<DebugLine>& lines() const;

private:
  void sync() const;

  Engine* engine_;
  bool enabled_ = false;
  mutable std::vector<DebugLine> lines_;
  mutable std::uint64_t frame_ = 0;  // the frame lines_ belongs to
};

}  // namespace engine
