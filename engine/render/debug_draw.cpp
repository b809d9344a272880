/*
 * Collects coloured line segments for one frame at a time. The wire shapes break down into calls
 * to line(), so a single list holds everything. Adding a line and reading the list both go through
 * sync(), which empties it once the engine's frame count has moved on, so no explicit reset is
 * needed each frame.
 */
#include "engine/render/debug_draw.h"

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {
constexpr int CIRCLE_SEGMENTS = 24;
}

void DebugDraw::setEnabled(bool on) {
  enabled_ = on;
  // Clearing on every change means lines() is empty as soon as the overlay is turned off, even in
  // mid-frame.
  lines_.clear();
}

// Lines belong to the frame that drew them: the first call of a new frame starts a fresh list.
void DebugDraw::sync() const {
  // Const because lines() calls it, which is why lines_ and frame_ are mutable.
  std::uint64_t now = engine_->time().frameCount;
  if (frame_ == now) return;
  lines_.clear();
  frame_ = now;
}

const std::vector<DebugLine>& DebugDraw::lines() const {
  sync();
  return lines_;
}

void DebugDraw::line(const glm::vec3& a, const glm::vec3& b, const glm::vec4& color) {
  if (!enabled_) return;
  sync();
  lines_.push_back({a, b, color});
}

void DebugDraw::ray(const glm::vec3& origin, const glm::vec3& direction, const glm::vec4& color) {
  // The direction is not normalised: its length is the length drawn.
  line(origin, origin + direction, color);
}

void DebugDraw::wireSphere(const glm::vec3& center, float radius, const glm::vec4& color) {
  if (!enabled_) return;
  // Each pair of axes spans one circle, in the XY, YZ and ZX planes, giving 3 * 24 = 72 lines.
  const glm::vec3 axes[3][2] = {{{1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}}};
  for (const auto& ax : axes)
    for (int i = 0; i < CIRCLE_SEGMENTS; ++i) {
      float a0 = glm::two_pi<float>() * static_cast<float>(i) / CIRCLE_SEGMENTS;
      float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / CIRCLE_SEGMENTS;
      line(center + radius * (ax[0] * std::cos(a0) + ax[1] * std::sin(a0)),
           center + radius * (ax[0] * std::cos(a1) + ax[1] * std::sin(a1)), color);
    }
}

void DebugDraw::wireCube(const glm::vec3& center, const glm::vec3& size, const glm::vec4& color) {
  wireCube(glm::translate(glm::mat4(1), center), size, color);
}

void DebugDraw::wireCube(const glm::mat4& transform, const glm::vec3& size, const glm::vec4& color) {
  if (!enabled_) return;
  glm::vec3 h = size * 0.5f;
  // Bits 0, 1 and 2 of the index pick the positive side in x, y and z, so corner 5 is (+x, -y,
  // +z).
  auto corner = [&](int i) {
    glm::vec3 c((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    return glm::vec3(transform * glm::vec4(c, 1));
  };
  // Corners that differ in one bit share an edge. Starting only where that bit is clear draws each
  // of the 12 edges once: corner 0 joins 1, 2 and 4.
  for (int i = 0; i < 8; ++i)
    for (int bit = 1; bit < 8; bit <<= 1)
      if (!(i & bit)) line(corner(i), corner(i | bit), color);
}

void DebugDraw::wireMesh(const MeshData& mesh, const glm::mat4& transform, const glm::vec4& color) {
  if (!enabled_) return;
  auto at = [&](std::uint32_t i) { return glm::vec3(transform * glm::vec4(mesh.positions[i], 1)); };
  // The t + 2 bound skips an incomplete last triangle and handles an empty index list. Edges
  // shared by two triangles are added twice.
  for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    glm::vec3 a = at(mesh.indices[t]), b = at(mesh.indices[t + 1]), c = at(mesh.indices[t + 2]);
    line(a, b, color);
    line(b, c, color);
    line(c, a, color);
  }
}

}  // namespace engine
