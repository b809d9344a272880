// Chasers: movers that close in on the character once armed. The overlay draws the chase line to the
// character and the ring within which the chaser strikes.
#include "engine/render/debug_draw.h"
#include "game/content/enemy_template.h"
#include "game/content/level/level_kinds.h"
#include "game/content/level/level_reading.h"
#include "game/enemies/targeting_moving_enemy.h"

namespace Quorral::content {

namespace {

constexpr float LABEL_HEIGHT = 2.2f;  // metres above the feet
const glm::vec4 CHASE_COLOUR{0.95f, 0.25f, 0.3f, 1};

void read(LevelReading& reading, engine::DataReader& r) {
  ChaserDescription d;
  d.name = reading.name(r, "enemy");
  d.position = r.vec3("position", engine::required, POSITION_RANGE);
  d.yaw = readYaw(r);
  d.movementType = r.enumeration<MovementType>(
      "movementType", {{"Runing", MovementType::Runing}, {"Walking", MovementType::Walking}}, d.movementType);
  d.tuning = reading.archetype<MoverArchetype>(r, d.archetype);
  readEnemyArchetypeFields(r, d.tuning.figure, true);
  readMoverFields(r, d.tuning, true);
  reading.level.chasers.push_back(d);
}

void build(LevelBuild& b) {
  for (const auto& d : b.level.chasers) {
    TargetingMovingEnemy* e = buildTargetingMovingEnemy(b.scene, &b.root, d.name, d.tuning, b.level.enemyController);
    e->movementType = d.movementType;
    placeFacingStart(b.level, e->node(), d.position, d.yaw);
    b.add(d.name, &e->node());
  }
}

void overlay(LevelOverlayDraw& o) {
  engine::Node* hero = o.find(o.level.character.name);
  for (const auto& d : o.level.chasers) {
    engine::Node* n = o.find(d.name);
    if (!n) continue;
    const auto* e = n->getComponent<Enemy>();
    const bool dead = e && e->Killed();
    if (!dead) {
      const glm::vec3 feet = n->position() + glm::vec3(0, 0.1f, 0);
      o.draw.wireSphere(feet, d.tuning.attackRange, CHASE_COLOUR);
      if (hero) o.draw.line(feet, hero->position() + glm::vec3(0, 0.1f, 0), CHASE_COLOUR);
    }
    o.label(n->position() + glm::vec3(0, LABEL_HEIGHT, 0), d.name + (dead ? " (dead)" : " (chaser)"));
  }
}

}  // namespace

const LevelKind CHASER_KIND{.section = "enemies",
                           .kind = describe(EnemyKind::Chaser).word,
                           .read = read, .build = build, .overlay = overlay,
                           .starters = R"([{"name": "Chaser", "position": [0, 0, 0]}])"};

}  // namespace Quorral::content
