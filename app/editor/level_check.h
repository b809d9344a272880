// The level editor's live check: the document's text read as `quorral check` reads a level, with its
// problems, its warnings and its outline (every object, every field its reader asked for), and the
// level as read for the view, also while it has problems.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "game/content/level/archetype_shelf.h"
#include "game/content/level/level_reader.h"

namespace app::editor {

struct LevelCheck {
  Quorral::content::LevelOutline outline;
  std::vector<engine::Problem> problems;  // as quorral check lists them
  std::vector<engine::Problem> warnings;  // only when there is no problem, as quorral check
  std::shared_ptr<const Quorral::content::LevelDescription> level;  // null when the file is no level to show
  bool readable() const { return level != nullptr; }
};

LevelCheck checkLevel(const std::string& text, const std::string& file, Quorral::content::ArchetypeShelf& archetypes);

}  // namespace app::editor
