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
  s.size = {0.35f, 0.5f};
  s.endSize = 0.4f;
  s.startColor = {1, 0.9f, 0.6f, 1};
  s.endColor = {1, 0.6f, 0.3f, 0};
  s.colorVariation = 0.85f;
  s.gravity = {0, -4, 0};
  s.drag = 1.2f;
  s.emitRadius = 0.2f;
  return s;
}

ParticleSettings explosion() {
  ParticleSettings s;
  s.duration = 1;
  s.looping = false;
  s.rate = 0;
  s.bursts = {{0, 70}};
  s.lifetime = {0.6f, 1.3f};
  s.speed = {3, 9};
  s.size = {0.5f, 0.9f};
  s.endSize = 2.4f;
  s.startColor = {1, 0.78f, 0.32f, 1};
  s.endColor = {0.38f, 0.34f, 0.34f, 0};
  s.gravity = {0, 1.5f, 0};
  s.drag = 3.5f;
  s.emitRadius = 0.3f;
  return s;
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
