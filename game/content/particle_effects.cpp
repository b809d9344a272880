#include "game/content/particle_effects.h"

namespace Quorral::content {

namespace {

constexpr engine::Range SECONDS{0.01, 1000};
constexpr engine::Range METRES{0, 1000};
constexpr engine::Range SPEED{0, 1000};  // metres per second
constexpr engine::Range ACCELERATION{-1000, 1000};

// [min, max] with min <= max; `def` when the field is left out or broken.
glm::vec2 spread(engine::DataReader& r, std::string_view key, glm::vec2 def, engine::Range range) {
  if (!r.has(key)) return def;
  engine::DataReader value(r.raw().at(std::string(key)), r.file(), r.pointer() + "/" + engine::pointerKey(key),
                           r.problems());
  auto numbers = value.asNumbers(2, 2, range);
  if (!numbers) return def;
  if ((*numbers)[0] > (*numbers)[1]) {
    value.fail("expected [min, max] with min at most max");
    return def;
  }
  return {(*numbers)[0], (*numbers)[1]};
}

std::vector<engine::ParticleBurst> bursts(engine::DataReader& r, std::vector<engine::ParticleBurst> def) {
  if (!r.has("bursts")) return def;
  std::vector<engine::ParticleBurst> read;
  r.array("bursts", [&](engine::DataReader& item, std::size_t) {
    auto pair = item.asNumbers(2, 2, {0, 100000});
    if (!pair) return;
    if ((*pair)[1] != static_cast<float>(static_cast<int>((*pair)[1])))
      return item.fail("expected [time, count] with a whole count");
    read.push_back({(*pair)[0], static_cast<int>((*pair)[1])});
  });
  return read;
}

}  // namespace

engine::ParticleSettings readParticleEffect(const engine::DataDocument& doc, engine::Problems& problems) {
  engine::DataReader r(doc, problems);
  r.allowNotes();
  engine::ParticleSettings s;
  s.duration = r.number("duration", s.duration, SECONDS);
  s.looping = r.boolean("looping", s.looping);
  s.playOnStart = r.boolean("playOnStart", s.playOnStart);
  s.rate = r.number("rate", s.rate, {0, 10000});
  s.bursts = bursts(r, s.bursts);
  s.maxParticles = r.integer("maxParticles", s.maxParticles, {1, 100000});
  s.lifetime = spread(r, "lifetime", s.lifetime, SECONDS);
  s.speed = spread(r, "speed", s.speed, SPEED);
  s.size = spread(r, "size", s.size, METRES);
  s.endSize = r.number("endSize", s.endSize, {0, 1000});
  s.startColor = r.colour("startColor", s.startColor);
  s.endColor = r.colour("endColor", s.endColor);
  s.colorVariation = r.number("colorVariation", s.colorVariation, {0, 1});
  s.gravity = r.vec3("gravity", s.gravity, ACCELERATION);
  s.drag = r.number("drag", s.drag, {0, 1000});
  s.axis = r.vec3("axis", s.axis, {-1, 1});
  if (glm::length(s.axis) < 1e-3f) {
    r.fail("axis", "expected a direction, not [0, 0, 0]");
    s.axis = {0, 1, 0};
  }
  s.coneAngle = r.number("coneAngle", s.coneAngle, {0, 180});
  s.emitRadius = r.number("emitRadius", s.emitRadius, METRES);
  s.additive = r.boolean("additive", s.additive);
  s.seed = static_cast<std::uint32_t>(r.integer("seed", static_cast<int>(s.seed), {0, 2147483647}));
  r.finish();
  return s;
}

std::optional<engine::ParticleSettings> loadParticleEffect(const std::string& path, engine::Problems& problems) {
  return engine::readDataFile<engine::ParticleSettings>(path, problems, readParticleEffect);
}

std::optional<ParticleEffects> loadParticleEffects(const std::string& folder, engine::Problems& problems) {
  ParticleEffects e;
  const std::pair<const char*, engine::ParticleSettings*> files[] = {
      {"fireworks", &e.fireworks},          {"muzzle_flash", &e.muzzleFlash},   {"bomb_fuse", &e.bombFuse},
      {"bomb_flash", &e.bombFlash},         {"bomb_shock_ring", &e.bombShockRing}, {"bomb_fireball", &e.bombFireball},
      {"bomb_debris", &e.bombDebris},       {"bomb_smoke", &e.bombSmoke},       {"impact_dust", &e.impactDust},
      {"impact_sparks", &e.impactSparks},   {"bonus_sparkles", &e.bonusSparkles}, {"sparkles", &e.sparkles}};
  bool read = true;
  for (const auto& [name, settings] : files) {
    auto effect = loadParticleEffect(folder + "/" + name + ".json", problems);
    if (effect) *settings = std::move(*effect);
    read = read && effect;
  }
  if (!read) return std::nullopt;
  return e;
}

}  // namespace Quorral::content
