// ParticleEffects: the game's particle effects, one data file each under data/effects/ (format in
// docs/effects.md), read and checked as the archetypes are: every problem names the file and the field.
//
//   engine::Problems problems;
//   if (auto effects = content::loadParticleEffects(content::dataPath("effects"), problems))
//     node->addComponent<engine::ParticleSystem>(effects->bombFuse);
#pragma once

#include <optional>
#include <string>

#include "engine/data/data.h"
#include "engine/render/particle_system.h"

namespace Quorral::content {

struct ParticleEffects {
  engine::ParticleSettings fireworks;      // fireworks.json: the victory's shells
  engine::ParticleSettings muzzleFlash;    // muzzle_flash.json: a gunner's or boss's shot
  engine::ParticleSettings bombFuse;       // bomb_fuse.json: the lit fuse
  engine::ParticleSettings bombFlash;      // bomb_flash.json: `size` in multiples of the bomb's explodeRange
  engine::ParticleSettings bombShockRing;  // bomb_shock_ring.json: `speed` in multiples of explodeRange
  engine::ParticleSettings bombFireball;   // bomb_fireball.json
  engine::ParticleSettings bombDebris;     // bomb_debris.json
  engine::ParticleSettings bombSmoke;      // bomb_smoke.json
  engine::ParticleSettings impactDust;     // impact_dust.json: where a limp body lands
  engine::ParticleSettings impactSparks;   // impact_sparks.json: where a blow strikes
  engine::ParticleSettings bonusSparkles;  // bonus_sparkles.json: the bullseye bursting
  engine::ParticleSettings sparkles;       // sparkles.json: a looping fountain (the render demo's)
};

// One effect from a parsed file: every field optional (the engine's defaults, docs/effects.md), none
// unknown. Faults are added to `problems`.
engine::ParticleSettings readParticleEffect(const engine::DataDocument& doc, engine::Problems& problems);
std::optional<engine::ParticleSettings> loadParticleEffect(const std::string& path, engine::Problems& problems);
// Every effect the game uses, from `folder`; nullopt when any file is missing or broken.
std::optional<ParticleEffects> loadParticleEffects(const std::string& folder, engine::Problems& problems);

}  // namespace Quorral::content
