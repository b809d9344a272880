// ParticleSystem: CPU particles, simulated in update() (headless too) and drawn as camera-facing
// soft discs, additive or alpha-blended. Emission: `rate` particles per second plus timed bursts within
// each `duration` cycle; `looping` restarts the cycle. Particles live in world space once emitted.
//
//   auto* fx = node->addComponent<engine::ParticleSystem>(settings);  // the game's: data/effects/*.json
//   fx->play();            // and fx->stop() to stop emitting; live particles finish their lives
//   if (!fx->isPlaying()) ...
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <random>
#include <vector>

#include "engine/render/render_registry.h"

namespace engine {

struct ParticleBurst {
  float time = 0;  // seconds into the cycle
  int count = 10;  // particles
};

struct ParticleSettings {
  float duration = 1;               // seconds of one emission cycle
  bool looping = true;
  bool playOnStart = true;
  float rate = 10;                  // particles per second while playing
  std::vector<ParticleBurst> bursts;
  int maxParticles = 500;           // alive at once; emission beyond is dropped
  glm::vec2 lifetime{1, 1};         // seconds, min..max
  glm::vec2 speed{2, 4};            // metres per second, min..max
  glm::vec2 size{0.2f, 0.3f};       // metres across at birth, min..max
  float endSize = 0.5f;             // size at death as a multiple of the birth size
  glm::vec4 startColor{1, 1, 1, 1}; // rgba 0..1 at birth
  glm::vec4 endColor{1, 1, 1, 0};   // rgba 0..1 at death
  float colorVariation = 0;         // 0..1: birth colour drawn between startColor and a random hue
  glm::vec3 gravity{0, 0, 0};       // metres per second squared
  float drag = 0;                   // 1/s: velocity lost per second
  glm::vec3 axis{0, 1, 0};          // the node's local direction the emission cone points along
  float coneAngle = 180;            // degrees around the axis the directions spread (180 = all round)
  float emitRadius = 0;             // metres: birth points inside this sphere around the node
  bool additive = false;            // glowing light instead of alpha blending
  std::uint32_t seed = 1;           // of this system's own random stream
};

struct Particle {
  glm::vec3 position{0};
  glm::vec3 velocity{0};
  glm::vec4 startColor{1};
  float age = 0;       // seconds
  float lifetime = 1;  // seconds
  float size = 0.2f;   // metres at birth
};

class ParticleSystem : public RegisteredComponent<ParticleSystem> {
public:
  ParticleSystem() = default;
  explicit ParticleSystem(ParticleSettings s) : settings(std::move(s)) {}

  ParticleSettings settings;

  void play();  // starts a new cycle (bursts again from the start)
  void stop();  // emits no more; live particles finish their lives
  void clear(); // removes every live particle
  void emit(int count);
  bool isPlaying() const { return playing_; }
  bool isAlive() const { return playing_ || !particles_.empty(); }

  const std::vector<Particle>& particles() const { return particles_; }
  // Colour and size of a live particle now (after the over-life curves).
  glm::vec4 colorOf(const Particle& p) const;
  float sizeOf(const Particle& p) const;

  void start() override;
  void update() override;

private:
  void spawn(const glm::vec3& origin, const glm::quat& rotation);
  void burstsBetween(float from, float to);  // bursts with from <= time < to
  float range(glm::vec2 r);

  std::vector<Particle> particles_;
  std::minstd_rand rng_;
  bool seeded_ = false;
  bool playing_ = false;
  float cycleTime_ = 0;   // seconds into the current cycle
  float rateCarry_ = 0;   // fractional particles owed by the rate
  bool told_ = false;     // play() or stop() came before start(): it wins over playOnStart
};

}  // namespace engine
