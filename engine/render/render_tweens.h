// Tweens of render values: a material's colour and a camera's field of view. Each is dropped when
// its material's renderer or its camera is destroyed.
//
//   engine::tween::color(engine(), enemyRenderer->material(), {0.35f, 0.35f, 0.38f, 1}, 0.35f);
//   engine::tween::fieldOfView(camera, 45, 0.5f);
#pragma once

#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/tween/tween.h"

namespace engine::tween {

Tween color(Engine& engine, Material& material, const glm::vec4& rgba, float seconds);  // a material has no engine of its own
Tween fieldOfView(Camera& camera, float degrees, float seconds);

}  // namespace engine::tween
