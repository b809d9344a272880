// The shipped hero archetype, read as the game reads it: its layer checked against the shipped layer
// file and its controller read from data/animation.
#pragma once

#include <optional>

#include "game/content/character_archetype.h"
#include "game/content/physics_layers.h"

namespace Quorral::testing {

inline std::optional<content::CharacterArchetype> shippedHero(engine::Problems& problems) {
  static engine::AnimationLibrary animations;  // the clips read once for every test of the run
  auto layers = content::loadPhysicsLayers(content::dataPath("physics_layers.json"), problems);
  if (!layers) return std::nullopt;
  return content::loadCharacterArchetype(content::dataPath("archetypes/hero.json"), *layers, animations, problems);
}

}  // namespace Quorral::testing
