#include "game/content/enemy_archetype.h"

namespace Quorral::content {

void readEnemyArchetypeFields(engine::DataReader& r, EnemyArchetype& a, bool overriding) {
  // Yields the current value as fallback only when overriding. In a full read damageLayers and
  // killedColor thus get none, while the other fields still pass their defaults.
  auto given = [overriding](auto v) { return overriding ? std::optional(v) : std::nullopt; };
  a.damageLayers = r.mask("damageLayers", given(a.damageLayers));
  a.colour = r.colour("colour", a.colour);
  a.killedColor = r.colour("killedColor", given(a.killedColor));
  a.height = r.number("height", a.height, {0.3, 10});
  a.bulk = r.number("bulk", a.bulk, {0.3, 3});
  a.mass = r.number("mass", a.mass, {1, 10000});
}

EnemyArchetype readEnemyArchetype(engine::DataReader& r) {
  EnemyArchetype a;
  readEnemyArchetypeFields(r, a, false);
  return a;
}

EnemyArchetype readEnemyArchetype(const engine::DataDocument& doc, engine::Problems& problems) {
  return engine::readDocument(doc, problems, [](engine::DataReader& r) { return readEnemyArchetype(r); });
}

std::optional<EnemyArchetype> loadEnemyArchetype(const std::string& path, engine::Problems& problems) {
  return engine::readDataFile<EnemyArchetype>(
      path, problems, [](const engine::DataDocument& doc, engine::Problems& p) { return readEnemyArchetype(doc, p); });
}

}  // namespace Quorral::content
