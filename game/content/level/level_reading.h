// LevelReading: the state of reading one level file, shared by the kinds' readers (level_<kind>.cpp):
// every object's name, the references between objects (checked once the whole file is read), the
// archetypes, and the common field rules.
#pragma once

#include <glm/glm.hpp>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/data.h"
#include "game/content/level/archetype_shelf.h"
#include "game/content/level/level_description.h"

namespace Quorral::content {

// Where anything of a level may stand, and how large or turned it may be.
inline constexpr engine::Range POSITION_RANGE{-10000, 10000};  // metres
inline constexpr engine::Range SIZE_RANGE{0.01, 10000};        // metres
inline constexpr engine::Range ANGLE_RANGE{-3600, 3600};       // degrees

struct LevelReading {
  LevelDescription& level;
  ArchetypeShelf& archetypes;
  engine::Problems& problems;

  // The object's "name": unique in the level, required unless a default is given. `category` is
  // what references ask for ("enemy", "prop", "waypoint", ...).
  std::string name(engine::DataReader& object, std::string_view category,
                   std::optional<std::string> def = std::nullopt);
  // A value (a list item) or a field naming another object of `category` (empty: of any category).
  void refer(const engine::DataReader& at, const std::string& name, std::string_view category);
  void refer(const engine::DataReader& object, std::string_view key, const std::string& name, std::string_view category);
  // The field names objects of `category` whenever it is given (tools offer those names).
  void mayRefer(const engine::DataReader& object, std::string_view key, std::string_view category);
  // Reports names that no object has and objects of the wrong category.
  void checkReferences();

  // The object's "archetype", or another field naming one (`name` holds the default and then the
  // name read), taken from the shelf; the type's own defaults, with the problem reported, when there
  // is no such archetype.
  template <class T>
  T archetype(engine::DataReader& object, std::string& name, std::string_view key = "archetype") {
    name = object.text(key, name);
    const T* found = archetypes.get<T>(name, object, key);
    return found ? *found : T{};
  }

  struct Named {
    std::string category, pointer;
    std::string object;  // the object's own pointer
    std::size_t order = 0;  // in reading order
  };
  struct Reference {
    std::string pointer, name, category;
  };
  // Names that are already reported (given twice, or on an object that could not be read): a
  // reference to one says nothing new.
  void skipReferencesTo(const std::string& name) { reported.insert(name); }

  std::map<std::string, Named, std::less<>> names;
  std::vector<std::pair<std::string, Named>> namesakes;  // objects whose name another had first
  std::set<std::string, std::less<>> reported;
  std::vector<Reference> references;
};

// How a leg that starts at this point is travelled: "actionType", "movementType", "jumpHeight". The
// character's path and a walker's own path read them alike.
void readLeg(engine::DataReader& r, WaypointDescription& w);
// True when every point stands within a centimetre of the first: a path that goes nowhere.
bool onOneSpot(const std::vector<WaypointDescription>& points);
// An optional "yaw" in degrees about +Y.
std::optional<float> readYaw(engine::DataReader& r);
// A field of two numbers, [x, z].
glm::vec2 readVec2(engine::DataReader& r, std::string_view key, glm::vec2 def, engine::Range range);

}  // namespace Quorral::content
