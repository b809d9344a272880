/*
 * Chooses the scene's active camera and converts between pixels, rays and world points. The
 * conversions share one model: pixels map to -1..1 with y flipped, the tangent of half the
 * vertical field of view scales them, and the node's rotation and position carry them to the
 * world.
 */
#include "engine/render/camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"

namespace engine {

namespace {

// Keeps the perspective divide finite for points on the camera's plane.
float safeDepth(float depth) {
  constexpr float TINY = 1e-6f;
  if (std::abs(depth) >= TINY) return depth;
  return depth < 0 ? -TINY : TINY;
}

}  // namespace

Camera* Camera::main(Scene& scene) {
  Camera *first = nullptr, *main = nullptr;
  if (auto* registry = scene.engine().findSystem<RenderRegistry>())
    registry->cameras.forEach([&](Camera* c) {
      // Once a flagged camera is found the rest are skipped; an unflagged one is only the
      // fallback.
      if (main || !c->isActiveAndEnabled()) return;
      if (c->isMain) main = c;
      if (!first) first = c;
    });
  return main ? main : first;
}

glm::vec2 Camera::screenSize() const { return glm::vec2(engine().screenSize()); }

float Camera::aspect() const {
  glm::vec2 s = screenSize();
  // A zero-sized screen gives 1, which avoids a division by zero here.
  return s.x > 0 && s.y > 0 ? s.x / s.y : 1.0f;
}

glm::mat4 Camera::viewMatrix() const {
  // Built from position and rotation only, so the node's scale does not enter the view.
  glm::mat4 eye = glm::translate(glm::mat4(1), node().position()) * glm::mat4_cast(node().rotation());
  return glm::inverse(eye);
}

glm::mat4 Camera::projectionMatrix() const {
  return glm::perspective(glm::radians(fieldOfView), aspect(), nearClip, farClip);
}

Ray Camera::screenPointToRay(const glm::vec2& pixel) const {
  glm::vec2 size = screenSize();
  // On a 540x960 screen, pixel (0, 0) gives (-1, 1) and (270, 480) gives (0, 0), straight ahead.
  glm::vec2 ndc(2 * pixel.x / size.x - 1, 1 - 2 * pixel.y / size.y);
  float t = std::tan(glm::radians(fieldOfView) * 0.5f);
  glm::vec3 local(ndc.x * t * aspect(), ndc.y * t, -1);
  glm::quat rot = node().rotation();
  Ray ray;
  // local has z = -1, so multiplying by nearClip lands exactly on the near plane.
  ray.origin = node().position() + rot * (local * nearClip);
  ray.direction = glm::normalize(rot * local);
  return ray;
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
  glm::vec3 local = glm::inverse(node().rotation()) * (world - node().position());
  float depth = -local.z;
  float t = std::tan(glm::radians(fieldOfView) * 0.5f);
  // Only the divide uses the adjusted depth; the returned z is the true one. At 90 degrees and 960
  // pixels high, a point 2 up and 4 ahead has ndc.y 0.5 and lands at y = 240.
  float d = safeDepth(depth);
  glm::vec2 ndc(local.x / (d * t * aspect()), local.y / (d * t));
  glm::vec2 size = screenSize();
  return {(ndc.x + 1) * 0.5f * size.x, (1 - ndc.y) * 0.5f * size.y, depth};
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3& screen) const {
  glm::vec2 size = screenSize();
  glm::vec2 ndc(2 * screen.x / size.x - 1, 1 - 2 * screen.y / size.y);
  float t = std::tan(glm::radians(fieldOfView) * 0.5f);
  glm::vec3 local(ndc.x * t * aspect() * screen.z, ndc.y * t * screen.z, -screen.z);
  return node().position() + node().rotation() * local;
}

}  // namespace engine
