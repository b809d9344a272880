// The bonus game at the end of the path: its stage (game/content/bonus_stage.h) built from the
// level's "bonusGame" section, and its volumes in the overlay: the magnet and its three areas, the
// miss volume and the platform's rise. The platform stands where the path ends.
#include "engine/data/data.h"
#include "engine/render/debug_draw.h"
#include "game/bonus/bonus_game.h"
#include "game/content/bonus_stage.h"
#include "game/content/level/archetype_shelf.h"
#include "game/content/level/level_kinds.h"
#include "game/content/level/level_reading.h"

namespace Quorral::content {

namespace {

const glm::vec4 MAGNET_COLOUR{1, 0.85f, 0.1f, 1};
const glm::vec4 MISS_COLOUR{0.9f, 0.2f, 0.2f, 1};
const glm::vec4 RISE_COLOUR{0.3f, 0.6f, 1, 1};
const glm::vec4 AREA_COLOURS[] = {{0, 1, 0, 1}, {1, 1, 0, 1}, {1, 0, 0, 1}};

constexpr engine::Range RADIUS{0.1, 50};  // metres
constexpr engine::IntRange COINS{0, 1000000};
// The enemy and the target turn to face the platform, so they cannot stand right above it.
constexpr float CLEARANCE = 1;  // metres, across the ground

bool clearOf(const glm::vec3& a, const glm::vec3& platform) {
  return glm::length(glm::vec2(a.x - platform.x, a.z - platform.z)) >= CLEARANCE;
}

// A required position, held clear of the platform once it has been read without a problem.
glm::vec3 readClearPosition(engine::DataReader& r, std::string_view key, const glm::vec3& platform,
                            const std::string& what) {
  const std::size_t before = r.problems().count();
  const glm::vec3 p = r.vec3(key, engine::required, POSITION_RANGE);
  if (r.problems().count() == before && !clearOf(p, platform))
    r.fail(key, what + " must stand at least 1 m across from the path's end, where the platform is");
  return p;
}

void readEnemy(LevelReading& reading, engine::DataReader& r, BonusGameDescription& d) {
  d.enemyName = reading.name(r, "bonus enemy", d.enemyName);
  d.enemy = readClearPosition(r, "position", d.platform, "the bonus enemy");
  d.enemyTuning = reading.archetype<EnemyArchetype>(r, d.enemyArchetype);
  readEnemyArchetypeFields(r, d.enemyTuning, true);
}

void read(LevelReading& reading, engine::DataReader& r) {
  BonusGameDescription d;
  d.name = reading.name(r, "bonus game", d.name);
  if (!reading.level.waypoints.empty()) d.platform = reading.level.waypoints.back().position;
  d.platformSize = r.number("platformSize", d.platformSize, {0.5, 50});
  d.endHeightPlatform = r.number("endHeightPlatform", d.endHeightPlatform, {0, 100});
  d.fadeDuration = r.number("fadeDuration", d.fadeDuration, {0.01, 60});
  r.child("enemy", [&](engine::DataReader& e) { readEnemy(reading, e, d); }, true);
  d.target = readClearPosition(r, "target", d.platform, "the target");
  d.targetRadius = r.number("targetRadius", d.targetRadius, RADIUS);
  d.magnetRadius = r.number("magnetRadius", d.magnetRadius, RADIUS);
  d.missSize = r.vec3("missSize", d.missSize, SIZE_RANGE);
  r.array("coinsVariants", [&](engine::DataReader& item, std::size_t) {
    if (auto coins = item.asInteger(COINS)) d.coinsVariants.push_back(static_cast<int>(*coins));
  }, true);
  if (r.has("coinsVariants") && r.raw().at("coinsVariants").is_array() && r.raw().at("coinsVariants").empty())
    r.fail("coinsVariants", "a hit pays one of these amounts: list at least one");
  d.firstAreaSize = r.number("firstAreaSize", d.firstAreaSize, {0, 100});
  d.secondAreaSize = r.number("secondAreaSize", d.secondAreaSize, {0, 100});
  d.thirdAreaSize = r.number("thirdAreaSize", d.thirdAreaSize, {0, 100});
  reading.level.bonusGame = d;
}

void build(LevelBuild& b) {
  if (!b.level.bonusGame) return;
  const BonusGameDescription& d = *b.level.bonusGame;
  BonusGame* bonus = buildBonusStage(b.scene, b.root, d, b.level.effects, b.level.enemyController);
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

// Placed at the path's end: the enemy to one side at the platform's raised height, the target past it.
const LevelKind BONUS_GAME_KIND{
    .section = "bonusGame", .list = false, .optional = true, .read = read, .build = build, .overlay = overlay,
    .starters = R"([{"enemy": {"name": "Bonus Enemy", "position": [-3, 4, -3]}, "target": [0, 4.2, -12],
                     "coinsVariants": [50, 100, 150]}])"};

}  // namespace Quorral::content
