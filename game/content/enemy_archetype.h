// EnemyArchetype: the tuning of an enemy figure (what can kill it, its looks and sizes), read from
// data/archetypes/enemy.json (see docs/archetypes.md).
//
//   std::string error;
//   auto enemy = Quorral::content::loadEnemyArchetype(dataPath("archetypes/enemy.json"), error);
//   if (!enemy) { /* error names the file, the field and what is wrong, one a line */ }
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <initializer_list>
#include <optional>
#include <string>

#include "game/content/data_file.h"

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

// Reads every field of the archetype from the object at `at` (a JSON pointer; "" is the whole file);
// problems are recorded in file.errors().
EnemyArchetype readEnemyArchetype(DataFile& file, const std::string& at = "");

// Records an "unknown field" error for each key of the object at `at` that is not in `fields`.
void failUnknownFields(DataFile& file, const std::string& at, std::initializer_list<const char*> fields);

// Loads and reads a file; nullopt with `error` set (every problem, one a line) when anything is wrong.
std::optional<EnemyArchetype> loadEnemyArchetype(const std::string& path, std::string& error);

}  // namespace Quorral::content
