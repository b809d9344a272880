#include "app/editor/level_check.h"

#include "game/content/level/level_warnings.h"

namespace app::editor {

LevelCheck checkLevel(const std::string& text, const std::string& file, Quorral::content::ArchetypeShelf& archetypes) {
  LevelCheck check;
  engine::Problems problems;
  auto level = Quorral::content::readLevelText(text, file, archetypes, problems, &check.outline);
  check.problems = problems.list();
  if (level) check.warnings = Quorral::content::levelWarnings(*level);
  // A level missing its enemies' animation cannot be built at all.
  if (check.outline.level && check.outline.level->enemyController)
    check.level = std::make_shared<const Quorral::content::LevelDescription>(*check.outline.level);
  return check;
}

}  // namespace app::editor
