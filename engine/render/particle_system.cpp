#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/node.h"
#include "engine/core/time.h"

namespace engine {

namespace {

glm::vec3 hueColor(float h) {
  glm::vec3 k = glm::abs(glm::fract(glm::vec3(h) + glm::vec3(0, 2.0f / 3, 1.0f / 3)) * 6.0f - 3.0f) - 1.0f;
  return glm::clamp(k, 0.0f, 1.0f);
}

}  // namespace

void ParticleSystem::play() {
  told_ = true;
  playing_ = true;
  cycleTime_ = 0;
  rateCarry_ = 0;
}

void ParticleSystem::stop() {
  told_ = true;
  playing_ = false;
}

void ParticleSystem::clear() { particles_.clear(); }

void ParticleSystem::start() {
  if (settings.playOnStart && !told_) play();
}

float ParticleSystem::range(glm::vec2 r) {
  float u = std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_);
  return r.x + (r.y - r.x) * u;
}

void ParticleSystem::emit(int count) {
  if (!seeded_) {
    rng_.seed(settings.seed);
    seeded_ = true;
  }
  glm::vec3 origin = node().position();
  glm::quat rotation = node().rotation();
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < settings.maxParticles; ++i) spawn(origin, rotation);
}

void ParticleSystem::spawn(const glm::vec3& origin, const glm::quat& rotation) {
  // Uniform over the spherical cap around the axis.
  float cosMax = std::cos(glm::radians(std::clamp(settings.coneAngle, 0.0f, 180.0f)));
  float cosT = range({cosMax, 1});
  float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
  float phi = range({0, glm::two_pi<float>()});
  glm::vec3 axis = glm::normalize(settings.axis);
  glm::vec3 side = std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  glm::vec3 u = glm::normalize(glm::cross(axis, side)), v = glm::cross(axis, u);
  glm::vec3 dir = rotation * (axis * cosT + (u * std::cos(phi) + v * std::sin(phi)) * sinT);

  Particle p;
  p.position = origin + dir * (settings.emitRadius * range({0, 1}));
  p.velocity = dir * range(settings.speed);
  p.lifetime = std::max(1e-3f, range(settings.lifetime));
  p.size = range(settings.size);
  glm::vec3 hue = hueColor(range({0, 1}));
  p.startColor = glm::vec4(glm::mix(glm::vec3(settings.startColor), hue, settings.colorVariation), settings.startColor.a);
  particles_.push_back(p);
}

void ParticleSystem::burstsBetween(float from, float to) {
  for (const ParticleBurst& b : settings.bursts)
    if (b.time >= from && b.time < to) emit(b.count);
}

void ParticleSystem::update() {
  float dt = time().deltaTime;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += settings.gravity * dt;
    p.velocity *= std::max(0.0f, 1 - settings.drag * dt);
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (!playing_) return;
  float from = cycleTime_;
  cycleTime_ += dt;
  rateCarry_ += settings.rate * dt;
  int due = static_cast<int>(rateCarry_);
  rateCarry_ -= static_cast<float>(due);
  emit(due);
  float duration = std::max(1e-3f, settings.duration);
  if (cycleTime_ < duration) {
    burstsBetween(from, cycleTime_);
    return;
  }
  burstsBetween(from, duration);
  if (!settings.looping) {
    playing_ = false;
    return;
  }
  cycleTime_ = std::fmod(cycleTime_ - duration, duration);
  burstsBetween(0, cycleTime_);
}

glm::vec4 ParticleSystem::colorOf(const Particle& p) const {
  return glm::mix(p.startColor, settings.endColor, glm::clamp(p.age / p.lifetime, 0.0f, 1.0f));
}

float ParticleSystem::sizeOf(const Particle& p) const {
  return p.size * glm::mix(1.0f, settings.endSize, glm::clamp(p.age / p.lifetime, 0.0f, 1.0f));
}

}  // namespace engine
