// Rushers: movers that charge, once armed, where the character stood. The overlay draws the ring
// within which the rusher strikes.
#include "engine/render/debug_draw.h"
#include "game/content/enemy_template.h"
#include "game/content/level/level_kinds.h"
#include "game/content/level/level_reading.h"
#include "game/enemies/rusher.h"

namespace Quorral::content {

namespace {

constexpr float LABEL_HEIGHT = 2.2f;  // metres above the feet
const glm::vec4 RUSH_COLOUR{0.95f, 0.5f, 0.2f, 1};

void read(LevelReading& reading, engine::DataReader& r) {
  RusherDescription d;
  d.name = reading.name(r, "enemy");
  d.position = r.vec3("position", engine::required, POSITION_RANGE);
  d.yaw = readYaw(r);
  d.tuning = reading.archetype(r, d.archetype, &ArchetypeShelf::mover);
  readEnemyArchetypeFields(r, d.tuning.figure, true);
  readMoverFields(r, d.tuning, true);
  reading.level.rushers.push_back(d);
}

void build(LevelBuild& b) {
  for (const auto& d : b.level.rushers) {
    Rusher* e = buildRusher(b.scene, &b.root, d.name, d.tuning, b.level.enemyController);
    placeFacingStart(b.level, e->node(), d.position, d.yaw);
    b.add(d.name, &e->node());
  }
}

void overlay(LevelOverlayDraw& o) {
  for (const auto& d : o.level.rushers) {
    engine::Node* n = o.find(d.name);
    if (!n) continue;
    const auto* e = n->getComponent<Enemy>();
    const bool dead = e && e->Killed();
    if (!dead) o.draw.wireSphere(n->position() + glm::vec3(0, 0.1f, 0), d.tuning.attackRange, RUSH_COLOUR);
    o.label(n->position() + glm::vec3(0, LABEL_HEIGHT, 0), d.name + (dead ? " (dead)" : " (rusher)"));
  }
}

}  // namespace

const LevelKind RUSHER_KIND{.section = "enemies",
                            .kind = describe(EnemyKind::Rusher).word,
                            .read = read, .build = build, .overlay = overlay};

}  // namespace Quorral::content
