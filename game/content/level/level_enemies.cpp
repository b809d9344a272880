// Idle enemies: figures built from an enemy archetype (with the level's overrides) that stand where
// they are placed, facing the character's start unless the level turns them.
#include "engine/data/data.h"
#include "engine/render/debug_draw.h"
#include "game/content/level/archetype_shelf.h"
#include "game/content/level/level_reading.h"
#include "game/content/enemy_template.h"
#include "game/content/level/level_kinds.h"
#include "game/enemies/enemy.h"

namespace Quorral::content {

namespace {

constexpr float LABEL_HEIGHT = 2.2f;  // metres above the feet

void read(LevelReading& reading, engine::DataReader& r) {
  IdleEnemyDescription e;
  e.name = reading.name(r, "enemy");
  e.position = r.vec3("position", engine::required, POSITION_RANGE);
  e.yaw = readYaw(r);
  e.tuning = reading.archetype<EnemyArchetype>(r, e.archetype);
  readEnemyArchetypeFields(r, e.tuning, true);
  reading.level.enemies.push_back(e);
}

void build(LevelBuild& b) {
  const glm::vec3 start = characterStart(b.level);
  for (const auto& e : b.level.enemies) {
    engine::Node* n = &buildIdleEnemy(b.scene, &b.root, e.name, e.tuning, b.level.enemyController)->node();
    n->setPosition(e.position);
    if (e.yaw)
      n->setLocalEulerDegrees({0, *e.yaw, 0});
    else if (glm::vec3 to(start.x, e.position.y, start.z); glm::length(to - e.position) > 1e-3f)
      n->lookAt(to);
    b.add(e.name, n);
  }
}

void overlay(LevelOverlayDraw& o) {
  for (const auto& e : o.level.enemies) {
    engine::Node* n = o.find(e.name);
    if (!n) continue;
    const auto* enemy = n->getComponent<Enemy>();
    o.label(n->position() + glm::vec3(0, LABEL_HEIGHT, 0), enemy && enemy->Killed() ? e.name + " (dead)" : e.name);
  }
}

}  // namespace

const LevelKind IDLE_ENEMY_KIND{.section = "enemies",
                               .kind = describe(EnemyKind::Idle).word,
                               .read = read, .build = build, .overlay = overlay,
                               .starters = R"([{"name": "Enemy", "position": [0, 0, 0]}])"};

}  // namespace Quorral::content
