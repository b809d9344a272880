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

Camera::Frustum Camera::frustum() const {
  const float a = aspect();
  const float t = std::tan(glm::radians(fieldOfView) * 0.5f);
  if (narrowestAspect <= 0 || a >= narrowestAspect) return {t, 0};
  // The horizontal angle of the narrowest aspect, and its bottom edge: the extra height goes on top.
  const float half = t * narrowestAspect / a;
  return {half, half - t};
}

float Camera::verticalFieldOfView() const {
  const Frustum f = frustum();
  return glm::degrees(std::atan(f.centre + f.half) - std::atan(f.centre - f.half));
}

glm::vec3 Camera::eyePosition() const { return node().position() + node().rotation() * viewOffset; }

glm::quat Camera::eyeRotation() const { return node().rotation() * viewTilt; }

glm::mat4 Camera::viewMatrix() const {
  glm::mat4 eye = glm::translate(glm::mat4(1), eyePosition()) * glm::mat4_cast(eyeRotation());
  return glm::inverse(eye);
}

glm::mat4 Camera::projectionMatrix() const {
  const Frustum f = frustum();
  if (f.centre == 0) return glm::perspective(glm::radians(fieldOfView), aspect(), nearClip, farClip);
  const float right = f.half * aspect() * nearClip;
  return glm::frustum(-right, right, (f.centre - f.half) * nearClip, (f.centre + f.half) * nearClip, nearClip, farClip);
}

// The pixel's place on the screen from -1 to 1, up positive.
glm::vec2 Camera::ndcOf(const glm::vec2& pixel) const {
  const glm::vec2 size = screenSize();
  return {2 * pixel.x / size.x - 1, 1 - 2 * pixel.y / size.y};
}

Ray Camera::screenPointToRay(const glm::vec2& pixel) const {
  const glm::vec2 ndc = ndcOf(pixel);
  const Frustum f = frustum();
  const glm::vec3 local(ndc.x * f.half * aspect(), ndc.y * f.half + f.centre, -1);
  const glm::quat rot = eyeRotation();
  Ray ray;
  ray.origin = eyePosition() + rot * (local * nearClip);
  ray.direction = glm::normalize(rot * local);
  return ray;
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
  const glm::vec3 local = glm::inverse(eyeRotation()) * (world - eyePosition());
  const float depth = -local.z;
  const float d = safeDepth(depth);
  const Frustum f = frustum();
  const glm::vec2 ndc(local.x / (d * f.half * aspect()), (local.y - f.centre * d) / (d * f.half));
  const glm::vec2 size = screenSize();
  return {(ndc.x + 1) * 0.5f * size.x, (1 - ndc.y) * 0.5f * size.y, depth};
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3& screen) const {
  const glm::vec2 ndc = ndcOf(glm::vec2(screen));
  const Frustum f = frustum();
  const glm::vec3 local(ndc.x * f.half * aspect() * screen.z, (ndc.y * f.half + f.centre) * screen.z, -screen.z);
  return eyePosition() + eyeRotation() * local;
}

}  // namespace engine
