// LevelDescription: one level file as read and checked, before anything is built. A level template
// builds a fresh node tree from it on every copy, so a replayed level is exactly as authored.
// Positions are metres on the world axes (+Y up, the path runs toward -Z), angles degrees, times
// seconds. The file format and its rules: docs/level-format.md.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/controller.h"
#include "game/base/enemy_kinds.h"
#include "game/base/jump_type.h"
#include "game/camera/camera_controller.h"
#include "game/content/bonus_stage.h"
#include "game/content/camera_archetype.h"
#include "game/content/character_archetype.h"
#include "game/content/enemy_archetype.h"
#include "game/content/hazard_archetypes.h"
#include "game/content/particle_effects.h"
#include "game/content/theme.h"
#include "game/path/waypoint.h"

namespace Quorral::content {

enum class SceneryShape { Box, Ramp, Wall };

// A static piece of ground or scenery on the default layer.
struct SceneryDescription {
  std::string name;
  SceneryShape shape = SceneryShape::Box;
  glm::vec3 position{0};   // box: centre
  glm::vec3 size{1};       // box: metres per axis before the turn
  float yaw = 0;           // box: degrees about +Y
  glm::vec3 from{0}, to{0};  // ramp: middle of the low and high edges of its top; wall: ends of its base line
  float width = 3;         // ramp: metres across
  float height = 2;        // wall: metres
  float thickness = 0.5f;  // ramp and wall: metres
  glm::vec4 colour{0.55f, 0.78f, 0.45f, 1};
};

// A shaft below an opening in the ground, with a removal volume near its floor that kills enemies
// and removes whatever falls in. The ground around the opening is the level's own scenery.
struct PitDescription {
  std::string name;
  glm::vec3 position{0};  // centre of the opening, at ground height
  glm::vec2 size{4, 4};   // metres: the opening along X and Z
  float depth = 6;        // metres from the opening to the top of the floor
  glm::vec4 colour{0.36f, 0.30f, 0.26f, 1};
};

enum class PropShape { Crate, Barrel };

// A loose object the lasso can catch and hurl.
struct PropDescription {
  std::string name;
  PropShape shape = PropShape::Crate;
  glm::vec3 position{0};  // where it stands on the ground
  float yaw = 0;          // degrees about +Y
};

// An enemy that stands where it is placed until it dies.
struct IdleEnemyDescription {
  std::string name;
  std::string archetype = "enemy";  // data/archetypes/<name>.json
  EnemyArchetype tuning;            // the archetype with the level's overrides
  glm::vec3 position{0};
  std::optional<float> yaw;  // degrees about +Y; unset: faces the character's start
};

struct WaypointDescription {
  std::string name;
  glm::vec3 position{0};
  WaypointActionType actionType = WaypointActionType::Movement;
  MovementType movementType = MovementType::Runing;
  JumpType jumpType = JumpType::NormalJump;
  float jumpHeight = 0;
  float waitingTime = 0;
  std::vector<std::string> targetEnemies;  // names of enemies
  std::string action;                      // name of a scripted action, or empty
};

// A walker: once its encounter arms it, it follows its own path (at least two points; the first
// is where it stands unless `position` says otherwise), each leg run, walked or jumped as the point
// where the leg starts says.
struct WalkerDescription {
  std::string name;
  std::string archetype{describe(EnemyKind::Walker).word};
  MoverArchetype tuning;
  std::optional<glm::vec3> position;  // unset: the first point of its path
  std::optional<float> yaw;           // unset: faces the second point
  std::vector<WaypointDescription> path;
};

// A chaser: once armed it turns toward the character and closes in, running or walking.
struct ChaserDescription {
  std::string name;
  std::string archetype{describe(EnemyKind::Chaser).word};
  MoverArchetype tuning;
  glm::vec3 position{0};
  std::optional<float> yaw;  // unset: faces the character's start
  MovementType movementType = MovementType::Runing;
};

// A gunner, or with `boss` the boss with its health bar; both fire copies of their bullet archetype.
struct GunnerDescription {
  std::string name;
  std::string archetype{describe(EnemyKind::Gunner).word};  // the boss's word for bosses
  GunnerArchetype tuning;
  std::string bullet = "bullet";
  BulletArchetype bulletTuning;
  glm::vec3 position{0};
  std::optional<float> yaw;  // unset: faces the character's start
  bool banShots = false;     // aims and warns, never fires (the tutorial's gunners)
};

struct BombDescription {
  std::string name;
  std::string archetype = "bomb";
  BombArchetype tuning;
  glm::vec3 position{0};  // where it rests on the ground
};

// The helicopter of a scripted encounter: a waypoint names it as its action.
struct HelicopterDescription {
  struct RoutePoint {
    glm::vec3 position{0};
    float yaw = 0;  // degrees about +Y: the heading it turns to on the way there
  };
  std::string name;
  std::string archetype = "helicopter";
  HelicopterArchetype tuning;
  glm::vec3 position{0};  // where it rests before and after its encounter
  float yaw = 0;
  std::vector<RoutePoint> route;  // at least one point; a closed loop ends where it starts
};

struct CharacterDescription {
  std::string name = "Character";
  std::string archetype = "hero";
  CharacterArchetype tuning;       // the archetype with the level's overrides, its controller loaded
  std::optional<glm::vec3> position;  // unset: the first waypoint
  std::optional<float> yaw;           // unset: faces the second waypoint
};

// The camera: its archetype with the level's overrides, and where the view stands until the
// camera follows the character.
struct CameraDescription {
  std::string archetype = "camera";
  glm::vec3 position{0, 11, 8.5f};
  glm::vec3 lookAt{0, 0, -4};
  float fieldOfView = 62;  // degrees, vertical
  CameraTuning tuning;     // how the camera follows, frames and celebrates in play (data/archetypes/camera.json)
};

// What a tutorial hint points at: an object of the level by name, or a point of its own.
struct TutorialTarget {
  std::string object;
  std::optional<glm::vec3> point;  // set when no object is named
};

// The first level's hints (TutorialViewer): the hand on the first target as the character comes near
// it, on the second while the first body swings, on the tutorial enemy as the character comes near it.
// The listed gunners never fire in the level.
struct TutorialDescription {
  std::string name = "Tutorial";
  TutorialTarget firstTargetObject;
  TutorialTarget secondTargetObject;
  std::string enemy;
  float originalFOV = 62;          // degrees; default: the level camera's
  float originalFOVDuration = 0.5f;  // seconds
  float targetFOV = 50;            // degrees
  float targetFOVDuration = 0.1f;  // seconds of game time, run slowed
  std::vector<std::string> staticEnemies;  // names of gunners
};

struct LevelDescription {
  std::string file;  // as given, for messages
  std::string name;  // the file's name without .json
  std::string notes;
  CameraDescription camera;
  CharacterDescription character;
  std::int32_t parabolaPointsCount = 10;  // jump arc points in the path preview
  std::vector<SceneryDescription> scenery;
  std::vector<PitDescription> pits;
  std::vector<PropDescription> props;
  std::vector<IdleEnemyDescription> enemies;
  std::vector<WalkerDescription> walkers;
  std::vector<ChaserDescription> chasers;
  std::vector<GunnerDescription> gunners;
  std::vector<GunnerDescription> bosses;
  std::vector<BombDescription> bombs;
  std::vector<HelicopterDescription> helicopters;
  std::vector<WaypointDescription> waypoints;
  std::optional<BonusGameDescription> bonusGame;  // at the end of the path, when the level has one
  std::optional<TutorialDescription> tutorial;     // the first level's hints
  std::shared_ptr<const engine::Controller> enemyController;  // shared, never changed by play
  std::shared_ptr<const Theme> theme;  // the place it is set in; null: the plain look
  // Read with the level from data/effects; a level made in code has the engine's defaults unless it
  // sets them.
  ParticleEffects effects;
};

inline const Theme& themeOf(const LevelDescription& level) { return level.theme ? *level.theme : plainTheme(); }

// Where the character stands at the start: its own position, else the first waypoint.
inline glm::vec3 characterStart(const LevelDescription& level) {
  if (level.character.position) return *level.character.position;
  return level.waypoints.empty() ? glm::vec3(0) : level.waypoints.front().position;
}

}  // namespace Quorral::content
