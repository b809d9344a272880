#include "game/content/enemy_archetype.h"

namespace Quorral::content {

void failUnknownFields(DataFile& file, const std::string& at, std::initializer_list<const char*> fields) {
  const nlohmann::json* object = at.empty() ? &file.root() : file.at(at);
  if (!object) return;
  if (!object->is_object()) {
    file.fail(at.empty() ? "/" : at, "must be an object");
    return;
  }
  // A misspelt key would otherwise silently keep its default.
  for (auto it = object->begin(); it != object->end(); ++it) {
    bool known = false;
    for (const char* f : fields) known = known || it.key() == f;
    if (!known) file.fail(at + "/" + it.key(), "unknown field");
  }
}

EnemyArchetype readEnemyArchetype(DataFile& file, const std::string& at) {
  EnemyArchetype a;
  if (!file.ok()) return a;
  failUnknownFields(file, at, {"damageLayers", "colour", "killedColor", "height", "bulk", "mass"});
  a.damageLayers = file.layerMask(at + "/damageLayers");
  a.colour = file.colour(at + "/colour", a.colour);
  a.killedColor = file.colour(at + "/killedColor");
  a.height = file.numberIn(at + "/height", 0.3f, 10.0f, a.height);
  a.bulk = file.numberIn(at + "/bulk", 0.3f, 3.0f, a.bulk);
  a.mass = file.numberIn(at + "/mass", 1.0f, 10000.0f, a.mass);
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
