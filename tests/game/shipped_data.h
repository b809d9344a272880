// The shipped data as the game reads it: the hero archetype (its layer checked against the shipped layer
// file, its controller read from data/animation) and the particle effects of data/effects.
#pragma once

#include <optional>

#include "game/content/character_archetype.h"
#include "game/content/particle_effects.h"
#include "game/content/physics_layers.h"

namespace Quorral::testing {

inline std::optional<content::CharacterArchetype> shippedHero(engine::Problems& problems) {
  static engine::AnimationLibrary animations;  // the clips read once for every test of the run
  auto layers = content::loadPhysicsLayers(content::dataPath("physics_layers.json"), problems);
  if (!layers) return std::nullopt;
  return content::loadCharacterArchetype(content::dataPath("archetypes/hero.json"), *layers, animations, problems);
}

inline content::ParticleEffects shippedEffects() {
  engine::Problems problems;
  auto effects = content::loadParticleEffects(content::dataPath("effects"), problems);
  EXPECT_TRUE(effects) << problems.text();
  return effects.value_or(content::ParticleEffects{});
}

}  // namespace Quorral::testing
