// Level object kinds: each kind of object a level file holds has one entry here, in one file of its
// own (level_<kind>.cpp) that reads and checks it, builds it and draws it in the designers' overlay.
// A new kind is a new file, a field in LevelDescription and one line in levelKinds().
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/core.h"
#include "game/content/level/level_description.h"

namespace engine {
class DebugDraw;
}

namespace Quorral::content {

// One copy of a level under construction.
struct LevelBuild {
  engine::Scene& scene;
  engine::Node& root;
  const LevelDescription& level;
  std::map<std::string, engine::Node*> named;  // what has been built so far, by object name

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

  struct Label {
    glm::vec3 at;
    std::string text;
  };
  std::vector<Label> labels;
  void label(const glm::vec3& at, std::string text) { labels.push_back({at, std::move(text)}); }
};

// Stands a figure at `position`, turned `yaw` degrees about +Y, or facing the character's start.
void placeFacingStart(const LevelDescription& level, engine::Node& figure, const glm::vec3& position,
                      std::optional<float> yaw);

struct LevelKind {
  std::string_view section;                       // the level file's field that holds this kind
  void (*build)(LevelBuild& build);               // builds every object of the kind
  void (*overlay)(LevelOverlayDraw& overlay);     // draws them; may be null
};

// Every kind, in the order they are built (a waypoint's enemies exist before the waypoint).
const std::vector<LevelKind>& levelKinds();

// The kinds, one per file.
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
extern const LevelKind BONUS_GAME_KIND;
extern const LevelKind PLAY_KIND;  // the Level and its gameplay handler, built last

}  // namespace Quorral::content
