// The character: the hero built from its archetype (with the level's overrides) at its start,
// facing along the first leg of the path.
#include "engine/data/data.h"
#include "engine/render/debug_draw.h"
#include "game/content/level/archetype_shelf.h"
#include "game/content/level/level_reading.h"
#include "game/content/character_template.h"
#include "game/content/level/level_kinds.h"
#include "game/player/character.h"

namespace Quorral::content {

namespace {

constexpr float LABEL_HEIGHT = 2.2f;  // metres above the feet

void read(LevelReading& reading, engine::DataReader& r) {
  CharacterDescription& c = reading.level.character;
  c.name = reading.name(r, "character", c.name);
  c.position = r.optionalVec3("position", POSITION_RANGE);
  c.yaw = readYaw(r);
  c.tuning = reading.archetype<CharacterArchetype>(r, c.archetype);
  readCharacterFields(r, c.tuning, true, reading.archetypes.animations());
  if (const PhysicsLayers* layers = reading.archetypes.layers(reading.problems))
    r.child("lasso", [&](engine::DataReader& l) { readLassoFields(l, c.tuning.lasso, true, *layers); });
  else
    r.has("lasso");  // unread: the layer file's own problems say why
}

void build(LevelBuild& b) {
  const CharacterDescription& c = b.level.character;
  Character* character = buildCharacter(b.root, c.tuning, c.name);
  if (auto missing = character->Lasso()->MissingWiring(); !missing.empty()) {
    std::string names;
    for (const auto& m : missing) names += (names.empty() ? "" : ", ") + m;
    b.problems.add(b.level.file, "/character", "its lasso was built without " + names + " and would take no press");
  }
  engine::Node& n = character->node();
  const glm::vec3 start = characterStart(b.level);
  n.setPosition(start);
  if (c.yaw) {
    n.setLocalEulerDegrees({0, *c.yaw, 0});
  } else if (b.level.waypoints.size() > 1) {
    glm::vec3 next = b.level.waypoints[1].position;
    next.y = start.y;
    if (glm::length(next - start) > 1e-3f) n.lookAt(next);
  }
  b.add(c.name, &n);
}

void overlay(LevelOverlayDraw& o) {
  if (engine::Node* n = o.find(o.level.character.name))
    o.label(n->position() + glm::vec3(0, LABEL_HEIGHT, 0), o.level.character.name);
}

}  // namespace

const LevelKind CHARACTER_KIND{.section = "character", .list = false, .read = read, .build = build, .overlay = overlay};

}  // namespace Quorral::content
