// Gunners and the boss: shooters that stand at their posts. The overlay draws each one's aim line to
// the character, red while its warning is up, and names the boss's hits.
#include "engine/render/debug_draw.h"
#include "game/content/enemy_template.h"
#include "game/content/level/level_kinds.h"
#include "game/content/level/level_reading.h"
#include "game/player/character.h"

namespace Quorral::content {

namespace {

constexpr float LABEL_HEIGHT = 2.6f;  // metres above the feet
const glm::vec4 AIM_COLOUR{1.0f, 0.85f, 0.2f, 1};
const glm::vec4 WARNING_COLOUR{1.0f, 0.15f, 0.1f, 1};

// The fields a gunner and a boss share; `boss` reads the boss's own ("health") in place of "banShots".
GunnerDescription readShooter(LevelReading& reading, engine::DataReader& r, bool boss) {
  GunnerDescription d;
  if (boss) d.archetype = describe(EnemyKind::Boss).word;
  d.name = reading.name(r, "enemy");
  d.position = r.vec3("position", engine::required, POSITION_RANGE);
  d.yaw = readYaw(r);
  d.tuning = reading.archetype<GunnerArchetype>(r, d.archetype);
  readEnemyArchetypeFields(r, d.tuning.figure, true);
  readGunnerFields(r, d.tuning, true, boss);
  d.bulletTuning = reading.archetype<BulletArchetype>(r, d.bullet, "bullet");
  if (!boss) d.banShots = r.boolean("banShots", false);
  return d;
}

void readGunner(LevelReading& reading, engine::DataReader& r) {
  reading.level.gunners.push_back(readShooter(reading, r, false));
}

void readBoss(LevelReading& reading, engine::DataReader& r) {
  reading.level.bosses.push_back(readShooter(reading, r, true));
}

// Registering the node under its name lets a waypoint, built later, find it as a target; a second
// object added under the same name would replace the first in that map.
void place(LevelBuild& b, const GunnerDescription& d, engine::Node& n) {
  placeFacingStart(b.level, n, d.position, d.yaw);
  b.add(d.name, &n);
}

void buildGunners(LevelBuild& b) {
  for (const auto& d : b.level.gunners) {
    StaticEnemy* e = buildStaticEnemy(b.scene, &b.root, d.name, d.tuning, d.bulletTuning, b.level.effects,
                                      b.level.enemyController);
    if (d.banShots) e->BanShots();
    place(b, d, e->node());
  }
}

void buildBosses(LevelBuild& b) {
  for (const auto& d : b.level.bosses)
    place(b, d, buildBossStaticEnemy(b.scene, &b.root, d.name, d.tuning, d.bulletTuning, b.level.effects,
                                     b.level.enemyController)->node());
}

void drawShooters(LevelOverlayDraw& o, const std::vector<GunnerDescription>& list) {
  engine::Node* hero = o.find(o.level.character.name);
  const Character* character = hero ? hero->getComponent<Character>() : nullptr;
  for (const auto& d : list) {
    engine::Node* n = o.find(d.name);
    if (!n) continue;
    const auto* e = n->getComponent<ShootingEnemy>();
    if (!e) continue;
    if (!e->Killed() && character && character->TargetForEnemies() && e->bulletSpawnPoint)
      o.draw.line(e->bulletSpawnPoint->position(), character->TargetForEnemies()->position(),
                  e->DangerPanelIsActive() ? WARNING_COLOUR : AIM_COLOUR);
    std::string text = d.name;
    if (describe(e->Kind()).boss) {
      const auto* boss = static_cast<const BossStaticEnemy*>(e);
      text += " (boss " + std::to_string(boss->HitsNumber()) + "/" + std::to_string(boss->health) + ")";
    } else if (d.banShots) {
      text += " (no shots)";
    }
    if (e->Killed()) text += " (dead)";
    o.label(n->position() + glm::vec3(0, LABEL_HEIGHT, 0), text);
  }
}

void overlayGunners(LevelOverlayDraw& o) { drawShooters(o, o.level.gunners); }
void overlayBosses(LevelOverlayDraw& o) { drawShooters(o, o.level.bosses); }

}  // namespace

const LevelKind GUNNER_KIND{.section = "enemies",
                           .kind = describe(EnemyKind::Gunner).word,
                           .read = readGunner, .build = buildGunners, .overlay = overlayGunners,
                           .starters = R"([{"name": "Gunner", "position": [0, 0, 0]}])"};
const LevelKind BOSS_KIND{.section = "enemies",
                         .kind = describe(EnemyKind::Boss).word,
                         .read = readBoss, .build = buildBosses, .overlay = overlayBosses,
                         .starters = R"([{"name": "Boss", "position": [0, 0, 0]}])"};

}  // namespace Quorral::content
