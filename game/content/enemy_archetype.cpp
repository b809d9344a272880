#include "game/content/enemy_archetype.h"

namespace Quorral::content {

namespace {
const char* const FIELDS[] = {"damageLayers", "colour", "killedColor", "height", "bulk", "mass"};
}

EnemyArchetype readEnemyArchetype(DataFile& file) {
  EnemyArchetype a;
  if (!file.ok()) return a;
  // A misspelt key would otherwise silently keep its default.
  for (auto it = file.root().begin(); it != file.root().end(); ++it) {
    bool known = false;
    for (const char* f : FIELDS) known = known || it.key() == f;
    if (!known) file.fail("/" + it.key(), "unknown field");
  }
  a.damageLayers = file.layerMask("/damageLayers");
  a.colour = file.colour("/colour", a.colour);
  a.killedColor = file.colour("/killedColor");
  a.height = file.numberIn("/height", 0.3f, 10.0f, a.height);
  a.bulk = file.numberIn("/bulk", 0.3f, 3.0f, a.bulk);
  a.mass = file.numberIn("/mass", 1.0f, 10000.0f, a.mass);
  return a;
}

std::optional<EnemyArchetype> loadEnemyArchetype(const std::string& path, std::string& error) {
  DataFile file = DataFile::load(path);
  EnemyArchetype a = readEnemyArchetype(file);
  if (!file.ok()) {
    error = file.errorText();
    return std::nullopt;
  }
  error.clear();
  return a;
}

}  // namespace Quorral::content
