// Tuning of the fighting kinds and their hazards, each read from its own file under data/archetypes/
// (see docs/archetypes.md): walker.json, chaser.json, gunner.json, boss.json, bullet.json, bomb.json,
// helicopter.json. Each enemy file holds the figure's fields of enemy.json under "figure" and the
// kind's own tuning beside it.
//
//   engine::Problems problems;
//   auto gunner = loadGunnerArchetype(dataPath("archetypes/gunner.json"), problems);
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string>

#include "game/content/enemy_archetype.h"

namespace Quorral::content {

// The two moving kinds: the walker (its own waypoint path) and the chaser (straight at the character).
struct MoverArchetype {
  EnemyArchetype figure;
  std::uint32_t characterLayer = 1u << 8;  // layer mask: a body here touching the enemy is the character
  float runningSpeed = 3.2f;               // world units per second, runs and jumps
  float walkingSpeed = 1.6f;               // world units per second
  float attackRange = 1.6f;                // world units: the attack animation fires within it
  float attackRate = 1.0f;                 // seconds between attack animations, at least
  float targetingSpeed = 180.0f;           // degrees per second, the chaser's turn
  float touchRadius = 0.55f;               // world units: the trigger that kills the character
};

struct GunnerArchetype {
  EnemyArchetype figure;
  float targetingSpeed = 120.0f;      // degrees per second, greatest turn
  float timeBetweenShooting = 3.0f;   // seconds between shots
  float shootForce = 16.0f;           // world units per second given to each bullet
  float shootDeviation = 0.25f;       // world units, greatest aiming error per axis
  int health = 3;                     // the boss only: hits it takes
  float signPixels = 56;              // the warning sign's least height on screen (game/feedback/shot_cues.h)
  float aimLineWidth = 0.06f;         // metres: the line from the muzzle to the mark while the warning is up
};

struct BulletArchetype {
  int allowableCollisionsCount = 3;       // the contact that leaves it harmless
  std::uint32_t stuckLayers = 1u << 0;    // layer mask: surfaces a harmless bullet sticks to
  std::uint32_t reboundLayers = 0;        // layer mask; kept with the tuning, read by nothing
  float radius = 0.09f;                   // world units
  float mass = 0.05f;                     // kg
  float bounciness = 0.6f;                // 0..1 while flying
  float afterCollisionBounciness = 0.0f;  // 0..1 once harmless
  float afterCollisionFriction = 1.0f;    // once harmless
  glm::vec4 colour{1.0f, 0.85f, 0.25f, 1.0f};
  float tracerSeconds = 0.12f;            // how long its trail stays behind it
  float slugScale = 1.0f;                 // the drawn slug against its collider, so it shows at phone size
};

struct BombArchetype {
  std::uint32_t damageLayerMask = (1u << 9) | (1u << 12) | (1u << 14) | (1u << 15);  // layers that set it off
  float explodeRange = 3.5f;  // world units
  float explodeForce = 14.0f; // bone velocity (world units per second) or prop impulse at the edge
  float radius = 0.4f;        // world units, the bomb's sphere
  float mass = 15.0f;         // kg
};

struct HelicopterArchetype {
  float speedMultyply = 6.0f;  // world units per second along the route
  float rotorSpeed = 1080.0f;  // degrees per second of the rotors' turn (looks only)
  glm::vec4 colour{0.25f, 0.32f, 0.28f, 1.0f};
};

// The kind's own fields (not the figure's) into `a`. With `overriding` every field is optional and
// keeps what `a` holds: a level's object overrides its archetype this way. Only the boss reads "health".
void readMoverFields(engine::DataReader& r, MoverArchetype& a, bool overriding);
void readGunnerFields(engine::DataReader& r, GunnerArchetype& a, bool overriding, bool withHealth);
void readBombFields(engine::DataReader& r, BombArchetype& a, bool overriding);
void readHelicopterFields(engine::DataReader& r, HelicopterArchetype& a, bool overriding);

// Readers add every problem of a parsed file to `problems`; loaders read a file so and return nullopt
// when anything is wrong.
MoverArchetype readMoverArchetype(const engine::DataDocument& doc, engine::Problems& problems);
GunnerArchetype readGunnerArchetype(const engine::DataDocument& doc, engine::Problems& problems);
BulletArchetype readBulletArchetype(const engine::DataDocument& doc, engine::Problems& problems);
BombArchetype readBombArchetype(const engine::DataDocument& doc, engine::Problems& problems);
HelicopterArchetype readHelicopterArchetype(const engine::DataDocument& doc, engine::Problems& problems);

std::optional<MoverArchetype> loadMoverArchetype(const std::string& path, engine::Problems& problems);
std::optional<GunnerArchetype> loadGunnerArchetype(const std::string& path, engine::Problems& problems);
std::optional<BulletArchetype> loadBulletArchetype(const std::string& path, engine::Problems& problems);
std::optional<BombArchetype> loadBombArchetype(const std::string& path, engine::Problems& problems);
std::optional<HelicopterArchetype> loadHelicopterArchetype(const std::string& path, engine::Problems& problems);

}  // namespace Quorral::content
