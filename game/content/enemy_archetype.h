// EnemyArchetype: the tuning of an enemy figure (what can kill it, its looks and sizes), read from
// data/archetypes/enemy.json (see docs/archetypes.md).
//
//   engine::Problems problems;
//   auto enemy = Quorral::content::loadEnemyArchetype(dataPath("archetypes/enemy.json"), problems);
//   if (!enemy) { /* each problem names the file, the field and what is wrong */ }
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string>

#include "engine/data/data.h"
#include "game/content/data_folder.h"

namespace Quorral::content {

struct EnemyArchetype {
  // Layer mask: contacts from enemies and moving bones (9) and props (12) kill; bodies at rest (14) never do.
  std::uint32_t damageLayers = (1u << 9) | (1u << 12);
  glm::vec4 colour{0.85f, 0.3f, 0.22f, 1.0f};       // rgba 0..1: the living figure's material
  glm::vec4 killedColor{0.32f, 0.32f, 0.36f, 1.0f}; // rgba 0..1: the material once dead
  float height = 1.8f;        // world units, feet to head
  float bulk = 1.1f;          // thickness of limbs and body, 1 = the hero's
  float mass = 60.0f;         // kg, shared out among the ragdoll's bones
};

// Reads every field of the archetype from a parsed file; faults are added to `problems`.
EnemyArchetype readEnemyArchetype(const engine::DataDocument& doc, engine::Problems& problems);
// The same fields from an object inside another file (the figure of a gunner or a walker).
EnemyArchetype readEnemyArchetype(engine::DataReader& reader);
// Reads the fields into `a`. With `overriding` every field is optional and keeps what `a` holds: a
// level's enemy overrides its archetype this way.
void readEnemyArchetypeFields(engine::DataReader& reader, EnemyArchetype& a, bool overriding);

// Loads and reads a file; nullopt when anything is wrong.
std::optional<EnemyArchetype> loadEnemyArchetype(const std::string& path, engine::Problems& problems);

}  // namespace Quorral::content
