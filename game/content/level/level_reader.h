// Reading level files: one level (every problem reported, each with its JSON pointer) and the index
// of the level manager's templates. Format and rules: docs/level-format.md.
//
//   engine::Problems problems;
//   ArchetypeShelf archetypes;
//   auto level = readLevel("data/levels/level_01.json", archetypes, problems);
//   if (!level) std::cerr << problems.text() << '\n';   // "file: /waypoints/2/targetEnemies/0: ..."
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/data.h"
#include "game/content/level/archetype_shelf.h"
#include "game/content/level/level_description.h"

namespace Quorral::content {

inline constexpr const char* LEVEL_FORMAT = "quorral-level";
inline constexpr const char* LEVEL_INDEX_FORMAT = "quorral-level-index";
inline constexpr int LEVEL_VERSION = 1;  // the newest version this build reads

// What reading a level saw besides its description, for tools that edit levels (the level editor).
struct LevelOutline {
  engine::FieldLog fields;  // every field the readers asked for, object by object
  struct Object {
    std::string name, category;  // category: what references ask for ("enemy", "waypoint", ...)
    std::string pointer;         // the object's own JSON pointer
  };
  std::vector<Object> objects;  // every named object, in reading order (one named as another too)
  // The level as read, problems or not (a faulty field takes its default); nullopt when the file is
  // not a level this build reads.
  std::optional<LevelDescription> level;
};

// Nullopt when the level has any problem; they are all added to `problems`.
std::optional<LevelDescription> readLevel(const std::string& path, ArchetypeShelf& archetypes,
                                          engine::Problems& problems);
std::optional<LevelDescription> readLevelText(std::string_view text, const std::string& file,
                                              ArchetypeShelf& archetypes, engine::Problems& problems,
                                              LevelOutline* outline = nullptr);

// The index's level files, in order, as full paths; nullopt when it has any problem.
std::optional<std::vector<std::string>> readLevelIndex(const std::string& path, engine::Problems& problems);

// The levels folder of the game's data.
std::string levelsDirectory();
// A level given as NAME (an index entry without ".json", in the levels folder) or as a file path.
std::string levelPath(const std::string& nameOrFile);

}  // namespace Quorral::content
