// Bombs: explosives resting on the ground. The overlay draws each blast sphere while the bomb lasts.
#include "engine/render/debug_draw.h"
#include "game/content/hazard_template.h"
#include "game/content/level/level_kinds.h"
#include "game/content/level/level_reading.h"

namespace Quorral::content {

namespace {

const glm::vec4 BLAST_COLOUR{1.0f, 0.2f, 0.15f, 1};

void read(LevelReading& reading, engine::DataReader& r) {
  BombDescription d;
  d.name = reading.name(r, "bomb");
  d.position = r.vec3("position", engine::required, POSITION_RANGE);
  d.tuning = reading.archetype<BombArchetype>(r, d.archetype);
  readBombFields(r, d.tuning, true);
  reading.level.bombs.push_back(d);
}

void build(LevelBuild& b) {
  for (const auto& d : b.level.bombs) {
    Bomb* bomb = buildBomb(b.scene, &b.root, d.name, d.tuning, b.level.effects);
    bomb->node().setPosition(d.position);
    b.add(d.name, &bomb->node());
  }
}

void overlay(LevelOverlayDraw& o) {
  for (const auto& d : o.level.bombs) {
    engine::Node* n = o.find(d.name);
    if (!n) continue;  // gone with its blast
    o.draw.wireSphere(n->position(), d.tuning.explodeRange, BLAST_COLOUR);
    o.label(n->position() + glm::vec3(0, 1, 0), d.name);
  }
}

}  // namespace

const LevelKind BOMB_KIND{.section = "bombs", .read = read, .build = build, .overlay = overlay,
                         .starters = R"([{"name": "Bomb", "position": [0, 0, 0]}])"};

}  // namespace Quorral::content
