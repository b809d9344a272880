// Material: one object's surface. Every renderer owns its own instance, so changing a colour (or
// tweening it) touches that object only. It is an Object, so a tween on it is dropped with its renderer.
//
//   renderer->material().color = {1, 0.4f, 0.3f, 1};
//   tween::color(engine(), renderer->material(), deadGrey, 0.35f);
#pragma once

#include <glm/glm.hpp>

#include "engine/core/object.h"

namespace engine {

class Material final : public Object {
public:
  explicit Material(const glm::vec4& c = glm::vec4(1)) : color(c) {}

  glm::vec4 color;          // rgba 0..1, the main colour; alpha below 1 blends
  float smoothness = 0.3f;  // 0..1: 0 matte, 1 a tight bright highlight
  float emission = 0;       // 0..1: how much the colour ignores the lighting (glows)
  float flash = 0;          // 0..1: drawn that far toward glowing white over colour and light (a hit's flash)

  // The colour and glow drawn, with the flash.
  glm::vec4 drawnColor() const { return glm::vec4(glm::mix(glm::vec3(color), glm::vec3(1), flash), color.a); }
  float drawnEmission() const { return glm::mix(emission, 1.0f, flash); }

  void setColor(const glm::vec4& c) { color = c; }
};

}  // namespace engine
