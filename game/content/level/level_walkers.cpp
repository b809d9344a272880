// Walkers: movers with a path of their own, built as Waypoint nodes under "<name> Route". The overlay
// draws each route and its points.
#include "engine/render/debug_draw.h"
#include "game/content/enemy_template.h"
#include "game/content/level/level_kinds.h"
#include "game/content/level/level_reading.h"
#include "game/enemies/moving_enemy.h"

namespace Quorral::content {

namespace {

constexpr float LABEL_HEIGHT = 2.2f;  // metres above the feet
constexpr float ROUTE_LIFT = 0.1f;    // metres: the route is drawn just over the ground
const glm::vec4 ROUTE_COLOUR{0.3f, 0.9f, 0.35f, 1};

void read(LevelReading& reading, engine::DataReader& r) {
  WalkerDescription d;
  d.name = reading.name(r, "enemy");
  d.position = r.optionalVec3("position", POSITION_RANGE);
  d.yaw = readYaw(r);
  d.tuning = reading.archetype<MoverArchetype>(r, d.archetype);
  readEnemyArchetypeFields(r, d.tuning.figure, true);
  readMoverFields(r, d.tuning, true);
  const bool listed = r.array("path", [&](engine::DataReader& p, std::size_t) {
    p.allowNotes();
    WaypointDescription w;
    w.position = p.vec3("position", engine::required, POSITION_RANGE);
    readLeg(p, w);
    d.path.push_back(w);
  });
  if (listed && r.raw().at("path").size() < 2)
    r.fail("path", "a walker's path needs at least two points (got " + std::to_string(r.raw().at("path").size()) + ")");
  else if (listed && onOneSpot(d.path))
    r.fail("path", "a walker's path has all its points on one spot");
  reading.level.walkers.push_back(d);
}

void build(LevelBuild& b) {
  for (const auto& d : b.level.walkers) {
    MovingEnemy* e = buildMovingEnemy(b.scene, &b.root, d.name, d.tuning, b.level.enemyController);
    engine::Node* route = b.scene.createNode(d.name + " Route", &b.root);
    for (std::size_t i = 0; i < d.path.size(); ++i) {
      const WaypointDescription& p = d.path[i];
      auto* w = b.scene.createNode(d.name + " Point " + std::to_string(i + 1), route)->addComponent<Waypoint>();
      w->node().setPosition(p.position);
      w->actionType = p.actionType;
      w->movementType = p.movementType;
      w->jumpHeight = p.jumpHeight;
      e->waypoints.emplace_back(w);
    }
    const glm::vec3 at = d.position.value_or(d.path.empty() ? glm::vec3(0) : d.path.front().position);
    e->node().setPosition(at);
    if (d.yaw)
      e->node().setLocalEulerDegrees({0, *d.yaw, 0});
    else if (d.path.size() > 1)
      e->node().lookAt(glm::vec3(d.path[1].position.x, at.y, d.path[1].position.z));
    b.add(d.name, &e->node());
  }
}

void overlay(LevelOverlayDraw& o) {
  const glm::vec3 lift(0, ROUTE_LIFT, 0);
  for (const auto& d : o.level.walkers) {
    for (std::size_t i = 0; i + 1 < d.path.size(); ++i)
      o.draw.line(d.path[i].position + lift, d.path[i + 1].position + lift, ROUTE_COLOUR);
    for (const auto& p : d.path) o.draw.wireSphere(p.position + lift, 0.15f, ROUTE_COLOUR);
    engine::Node* n = o.find(d.name);
    if (!n) continue;
    o.draw.wireSphere(n->position() + glm::vec3(0, 0.9f, 0), d.tuning.touchRadius, ROUTE_COLOUR);
    const auto* e = n->getComponent<Enemy>();
    o.label(n->position() + glm::vec3(0, LABEL_HEIGHT, 0), d.name + (e && e->Killed() ? " (dead)" : " (walker)"));
  }
}

}  // namespace

const LevelKind WALKER_KIND{.section = "enemies",
                           .kind = describe(EnemyKind::Walker).word,
                           .read = read, .build = build, .overlay = overlay,
                           .starters = R"([{"name": "Walker", "path": [{"position": [-3, 0, 0], "movementType": "Walking"}, {"position": [3, 0, 0]}]}])"};

}  // namespace Quorral::content
