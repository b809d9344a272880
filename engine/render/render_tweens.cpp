#include "engine/render/render_tweens.h"

namespace engine::tween {

Tween color(Engine& engine, Material& material, const glm::vec4& rgba, float seconds) {
  return to({engine, material}, [&material] { return material.color; }, [&material](const glm::vec4& c) { material.color = c; },
            rgba, seconds);
}

Tween fieldOfView(Camera& camera, float degrees, float seconds) {
  return to(camera, [&camera] { return camera.fieldOfView; }, [&camera](float f) { camera.fieldOfView = f; }, degrees,
            seconds);
}

}  // namespace engine::tween
