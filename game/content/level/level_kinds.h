// Level object kinds: each kind of object a level file holds has one entry here, in one file of its
// own (level_<kind>.cpp) that reads and checks it, builds it and draws it in the designers' overlay.
// A new kind is a new file, a field in LevelDescription and one line in levelKinds().
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/core.h"
#include "engine/data/data.h"
#include "game/content/level/level_description.h"

namespace engine {
class DebugDraw;
}

namespace Quorral::content {

struct LevelReading;  // game/content/level/level_reading.h

// One copy of a level under construction.
struct LevelBuild {
  engine::Scene& scene;
  engine::Node& root;
  const LevelDescription& level;
  std::map<std::string, engine::Node*> named;  // what has been built so far, by object name
  engine::Problems problems;  // what came out wrong: a fault of the builder, never of the file

  engine::Node* find(const std::string& name) const {
    auto it = named.find(name);
    return it == named.end() ? nullptr : it->second;
  }
  void add(const std::string& name, engine::Node* node) { named[name] = node; }
};

// One frame of the designers' overlay: shapes go to the debug drawer, labels are small screen texts.
struct LevelOverlayDraw {
  engine::DebugDraw& draw;
  const LevelDescription& level;
  std::function<engine::Node*(const std::string&)> find;  // the live object of that name, or null once gone

  static constexpr glm::vec4 OBJECT_COLOUR{1, 1, 1, 1};
  static constexpr glm::vec4 PATH_COLOUR{0.75f, 1, 0.6f, 1};
  static constexpr glm::vec4 SCENERY_COLOUR{0.85f, 0.85f, 0.85f, 0.75f};

  struct Label {
    glm::vec3 at;
    std::string text;
    glm::vec4 colour;
  };
  std::vector<Label> labels;
  void label(const glm::vec3& at, std::string text, const glm::vec4& colour = OBJECT_COLOUR) {
    labels.push_back({at, std::move(text), colour});
  }
};

// Stands a figure at `position`, turned `yaw` degrees about +Y, or facing the character's start.
void placeFacingStart(const LevelDescription& level, engine::Node& figure, const glm::vec3& position,
                      std::optional<float> yaw);

struct LevelKind {
  std::string_view section;  // the level file's field that holds this kind: a list of objects, or one
  bool list = true;
  bool optional = false;  // one object that a level may leave out, and then has none (else: every default)
  // Within a list shared by several kinds, the value of the objects' "kind" field that picks this one
  // (the first kind of a section is the default); empty when the section has one kind.
  std::string_view kind;
  void (*read)(LevelReading& reading, engine::DataReader& object);  // reads and checks one object
  void (*build)(LevelBuild& build);                                // builds every object of the kind
  void (*overlay)(LevelOverlayDraw& overlay);                      // draws them; may be null
  // The level editor's palette: a JSON list of new objects of the kind, each a valid object once
  // placed; its points ([x, y, z] fields) are taken from where it is placed, its names made unique.
  // Their "kind" comes from `kind` (startersOf). Empty: the palette offers none.
  std::string_view starters;
};

// The kind's starters as placed: each with its "kind" after its name unless the kind is its section's
// default.
std::vector<nlohmann::ordered_json> startersOf(const LevelKind& kind);

// Every kind, in the order they are built (a waypoint's enemies exist before the waypoint).
const std::vector<LevelKind>& levelKinds();

// The kinds, one per file.
extern const LevelKind LOOK_KIND;  // the sun and sky, and a themed level's land and dressing
extern const LevelKind SCENERY_KIND;
extern const LevelKind PIT_KIND;
extern const LevelKind PROP_KIND;
extern const LevelKind IDLE_ENEMY_KIND;
extern const LevelKind WALKER_KIND;
extern const LevelKind CHASER_KIND;
extern const LevelKind GUNNER_KIND;
extern const LevelKind BOSS_KIND;
extern const LevelKind BOMB_KIND;
extern const LevelKind HELICOPTER_KIND;
extern const LevelKind WAYPOINT_KIND;
extern const LevelKind CHARACTER_KIND;
extern const LevelKind CAMERA_KIND;
extern const LevelKind BONUS_GAME_KIND;
extern const LevelKind PLAY_KIND;  // the Level and its gameplay handler, built once the rest exists
extern const LevelKind TUTORIAL_KIND;  // needs the Level, its character and the enemies it names
extern const LevelKind COLLIDER_KIND;  // overlay only: colliders by layer and the lasso
extern const LevelKind BOUNDS_KIND;    // the level's bounds, around everything built before it

}  // namespace Quorral::content
