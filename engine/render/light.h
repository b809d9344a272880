// Lighting of a scene: one directional light (the sun, shining down its node's -Z) with a soft
// shadow map, and the Environment: sky gradient, ambient light from sky and ground, and distance fog.
// Without an Environment component the defaults below are used; without a light, ambient alone.
//
//   auto* sun = scene.createNode("Sun")->addComponent<engine::DirectionalLight>();
//   sun->node().setLocalEulerDegrees({-50, 30, 0});
#pragma once

#include <glm/glm.hpp>

#include "engine/render/render_registry.h"

namespace engine {

class DirectionalLight : public RegisteredComponent<DirectionalLight> {
public:
  glm::vec3 color{1.0f, 0.96f, 0.9f};  // rgb 0..1
  float intensity = 1.0f;              // multiplier
  bool shadows = true;
  float shadowStrength = 0.6f;         // 0..1: how dark a full shadow is
  float shadowDistance = 40;           // metres around the camera's view that cast and take shadows
};

class Environment : public RegisteredComponent<Environment> {
public:
  glm::vec3 skyTop{0.42f, 0.68f, 0.98f};      // rgb 0..1, straight up
  glm::vec3 skyHorizon{0.86f, 0.93f, 1.0f};   // rgb 0..1, at the horizon
  glm::vec3 skyBottom{0.80f, 0.86f, 0.92f};   // rgb 0..1, below the horizon
  glm::vec3 ambientSky{0.55f, 0.62f, 0.75f};  // rgb 0..1, light from above
  glm::vec3 ambientGround{0.42f, 0.38f, 0.34f};  // rgb 0..1, light bounced from below
  glm::vec3 fogColor{0.86f, 0.93f, 1.0f};     // rgb 0..1; usually the horizon colour
  float fogStart = 30;                        // metres from the camera
  float fogEnd = 140;                         // metres; full fog beyond
  // Degrees below the horizon down to which the sky can show. A place whose ground reaches the
  // horizon all round sets a few: the sky is then drawn only above that, not under the whole ground.
  float skyBelowHorizon = 90;

  // The scene's environment: the first active one, or null (then the defaults above apply).
  static Environment* find(Scene& scene);
};

}  // namespace engine
