// The bonus game at the end of the path: its stage (game/content/bonus_stage.h) built from the
// level's "bonusGame" section, and its volumes in the overlay: the magnet and its three areas, the
// miss volume and the platform's rise.
#include "engine/render/debug_draw.h"
#include "game/bonus/bonus_game.h"
#include "game/content/bonus_stage.h"
#include "game/content/level/level_kinds.h"

namespace Quorral::content {

namespace {

const glm::vec4 MAGNET_COLOUR{1, 0.85f, 0.1f, 1};
const glm::vec4 MISS_COLOUR{0.9f, 0.2f, 0.2f, 1};
const glm::vec4 RISE_COLOUR{0.3f, 0.6f, 1, 1};
const glm::vec4 AREA_COLOURS[] = {{0, 1, 0, 1}, {1, 1, 0, 1}, {1, 0, 0, 1}};

void build(LevelBuild& b) {
  if (!b.level.bonusGame) return;
  const BonusGameDescription& d = *b.level.bonusGame;
  BonusGame* bonus = buildBonusStage(b.scene, b.root, d, b.level.enemyController);
  b.add(d.name, &bonus->node());
  b.add(d.enemyName, &bonus->Enemy()->node());
}

void overlay(LevelOverlayDraw& o) {
  if (!o.level.bonusGame) return;
  const BonusGameDescription& d = *o.level.bonusGame;
  o.draw.wireSphere(d.target, d.magnetRadius, MAGNET_COLOUR);
  const float areas[] = {d.firstAreaSize, d.secondAreaSize, d.thirdAreaSize};
  for (int i = 0; i < 3; ++i) o.draw.wireSphere(d.target, areas[i], AREA_COLOURS[i]);
  o.draw.wireCube(glm::vec3(d.target.x, 0, d.target.z), d.missSize, MISS_COLOUR);
  o.draw.line(d.platform, d.platform + glm::vec3(0, d.endHeightPlatform, 0), RISE_COLOUR);
  o.label(d.target + glm::vec3(0, d.targetRadius + 0.3f, 0), d.name);
  if (engine::Node* enemy = o.find(d.enemyName)) o.label(enemy->position() + glm::vec3(0, 2.2f, 0), d.enemyName);
}

}  // namespace

const LevelKind BONUS_GAME_KIND{.section = "bonusGame", .list = false, .build = build, .overlay = overlay};

}  // namespace Quorral::content
