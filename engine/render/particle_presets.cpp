#include "engine/render/particle_system.h"

namespace engine::particlePresets {

ParticleSettings fireworks() {
  ParticleSettings s;
  s.duration = 1.4f;
  s.rate = 0;
  s.bursts = {{0, 90}, {0.7f, 60}};
  s.maxParticles = 400;
  s.lifetime = {1.0f, 1.6f};
  s.speed = {4, 7};
  s.size = {0.28f, 0.42f};
  s.endSize = 0.4f;
  s.startColor = {1, 0.8f, 0.4f, 0.8f};  // added to a bright sky: kept below white so the hues show
  s.endColor = {1, 0.4f, 0.15f, 0};
  s.colorVariation = 0.95f;
  s.gravity = {0, -4, 0};
  s.drag = 1.2f;
  s.emitRadius = 0.2f;
  s.additive = true;  // sparks of light against the sky
  return s;
}

ParticleSettings explosion() {
  return {.duration = 1, .looping = false, .rate = 0, .bursts = {{0, 60}},
          .lifetime = {0.35f, 0.75f}, .speed = {3, 8}, .size = {0.6f, 1.0f}, .endSize = 2.2f,
          .startColor = {1, 0.82f, 0.4f, 1}, .endColor = {0.9f, 0.22f, 0.04f, 0},
          .gravity = {0, 2, 0}, .drag = 4, .emitRadius = 0.3f, .additive = true};
}

ParticleSettings smoke() {
  return {.duration = 1, .looping = false, .rate = 0, .bursts = {{0.05f, 26}},
          .lifetime = {1.4f, 2.4f}, .speed = {1, 3.5f}, .size = {0.7f, 1.1f}, .endSize = 3,
          .startColor = {0.3f, 0.29f, 0.28f, 0.7f}, .endColor = {0.6f, 0.58f, 0.56f, 0},
          .gravity = {0, 1.6f, 0}, .drag = 2.2f, .coneAngle = 70, .emitRadius = 0.5f};
}

ParticleSettings dust() {
  return {.duration = 1, .rate = 0, .maxParticles = 200, .lifetime = {0.6f, 1.1f}, .speed = {1, 2.6f},
          .size = {0.4f, 0.7f}, .endSize = 2.5f, .startColor = {0.62f, 0.56f, 0.5f, 0.75f},
          .endColor = {0.8f, 0.76f, 0.7f, 0}, .gravity = {0, 0.4f, 0}, .drag = 3, .coneAngle = 80, .emitRadius = 0.3f};
}

ParticleSettings hitSparks() {
  return {.duration = 1, .rate = 0, .maxParticles = 200, .lifetime = {0.2f, 0.45f}, .speed = {4, 8},
          .size = {0.16f, 0.28f}, .endSize = 0.4f, .startColor = {1, 0.92f, 0.6f, 1}, .endColor = {1, 0.5f, 0.15f, 0},
          .gravity = {0, -9, 0}, .drag = 1.5f, .additive = true};
}

ParticleSettings muzzleFlash() {
  ParticleSettings s;
  s.duration = 0.1f;
  s.looping = false;
  s.rate = 0;
  s.bursts = {{0, 14}};
  s.lifetime = {0.06f, 0.14f};
  s.speed = {6, 12};
  s.size = {0.12f, 0.25f};
  s.endSize = 0.3f;
  s.startColor = {1, 0.92f, 0.55f, 1};
  s.endColor = {1, 0.45f, 0.1f, 0};
  s.axis = {0, 0, -1};
  s.coneAngle = 14;
  s.additive = true;
  return s;
}

ParticleSettings sparkles() {
  ParticleSettings s;
  s.rate = 45;
  s.lifetime = {0.9f, 1.4f};
  s.speed = {2.5f, 3.8f};
  s.size = {0.2f, 0.32f};
  s.endSize = 0.4f;
  s.startColor = {1, 0.85f, 0.35f, 1};
  s.endColor = {1, 0.55f, 0.75f, 0};
  s.colorVariation = 0.3f;
  s.gravity = {0, -5, 0};
  s.coneAngle = 18;
  return s;
}

}  // namespace engine::particlePresets
