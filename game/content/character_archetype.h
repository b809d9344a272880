// CharacterArchetype: the hero's tuning (movement, lasso speeds and strengths, layers, volumes and
// looks), read from an archetype data file such as data/archetypes/hero.json (see docs/archetypes.md).
//
//   engine::Problems problems;
//   auto hero = content::loadCharacterArchetype(dataPath("archetypes/hero.json"), layers, animations, problems);
//   if (!hero) { /* each problem names the file, the field and what is wrong */ }
//
// Every reader of a hero, the game's levels and `quorral check` alike, goes through these functions, so
// a file is taken or refused the same way wherever it is read.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>

#include "engine/anim/animation_data.h"
#include "engine/data/data.h"
#include "game/content/data_folder.h"
#include "game/content/physics_layers.h"
#include "game/player/lasso.h"

namespace Quorral::content {

struct LassoArchetype {
  LassoTuning tuning;                        // the lasso's own speeds, force and aiming layers
  int triggerLayer = 10;                     // physics layer of the lasso's volumes; must be named in physics_layers.json
  glm::vec3 rotatorThrow{0.0f};              // degrees (pitch, yaw, roll) of the pivot while throwing
  glm::vec3 rotatorAttraction{0.0f};         // degrees (pitch, yaw, roll) of the pivot while pulling in
  std::uint32_t availableLayers = (1u << 9) | (1u << 12);        // layer mask: what the loop catches
  float receiverRadius = 0.7f;               // world units: the flying loop's catching sphere
  float destroyerRadius = 1.1f;              // world units: sphere around the held body that knocks enemies down
  float swingRadius = 1.4f;                  // world units from the pivot to the swing point
  float swingHeight = 2.3f;                  // world units above the feet: height of the pivot
  float ropeRadius = 0.03f;                  // world units: thickness of the rope
  float loopRadius = 0.45f;                  // world units: the loop ring at full scale
  float loopThickness = 0.03f;               // world units: radius of the loop's rope
  float loopTilt = 0.0f;                     // degrees the loop's far side is raised from flat
  glm::vec4 ropeColour{0.78f, 0.62f, 0.38f, 1.0f};   // rgba 0..1
  float trailTime = 0.2f;                    // seconds a trail point lives
  float trailWidth = 0.4f;                   // world units
  glm::vec4 trailColour{1.0f, 0.95f, 0.8f, 0.6f};    // rgba 0..1
};

struct CharacterArchetype {
  float runningSpeed = 6.0f;   // world units per second: runs and jumps
  float walkingSpeed = 2.5f;   // world units per second: walks
  float fadingSpeed = 6.0f;    // weight of the lasso animation layer per second
  float bodyRadius = 0.35f;    // world units: the figure's capsule
  float bodyHeight = 1.8f;     // world units: the figure's capsule, feet to head
  glm::vec4 colour{0.2f, 0.45f, 0.85f, 1.0f};  // rgba 0..1: the figure's material
  glm::vec3 targetForEnemies{0.0f, 1.08f, 0.0f};  // metres from the feet: what enemies aim at and walk to
  glm::vec3 targetForCamera{0.0f, 0.9f, 0.0f};    // metres from the feet: what the camera follows
  std::string controllerPath = "animation/hero.controller.json";  // under the data folder; its full path once read
  std::shared_ptr<const engine::Controller> controller;  // read from controllerPath with the fields
  LassoArchetype lasso;
};

// Reads a parsed file with every check: its fields, the lasso's layer named in `layers`, and the
// animation controller it names, taken from `animations`. Faults are added to `problems`.
CharacterArchetype readCharacterArchetype(const engine::DataDocument& doc, const PhysicsLayers& layers,
                                          engine::AnimationLibrary& animations, engine::Problems& problems);
// Loads and reads a file so; nullopt when anything is wrong.
std::optional<CharacterArchetype> loadCharacterArchetype(const std::string& path, const PhysicsLayers& layers,
                                                         engine::AnimationLibrary& animations,
                                                         engine::Problems& problems);

// Read the fields of the "character" and "lasso" sections, with the same checks. With `overriding`
// every field is optional and keeps what the archetype holds: a level's character overrides its
// archetype this way.
void readCharacterFields(engine::DataReader& reader, CharacterArchetype& a, bool overriding,
                         engine::AnimationLibrary& animations);
void readLassoFields(engine::DataReader& reader, LassoArchetype& l, bool overriding, const PhysicsLayers& layers);

}  // namespace Quorral::content
