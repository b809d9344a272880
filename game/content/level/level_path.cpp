// The path: one Waypoint node per point under a "Path" node that also carries the path preview.
// Target enemies and actions are found by name among the objects built before the path.
#include "engine/data/data.h"
#include "engine/render/debug_draw.h"
#include "game/content/level/level_reading.h"
#include "engine/render/primitives.h"
#include "game/content/level/level_kinds.h"
#include "game/enemies/enemy.h"
#include "game/path/level_preview_in_scene.h"

namespace Quorral::content {

namespace {

constexpr float MARKER_RADIUS = 0.35f;  // metres
constexpr float LABEL_HEIGHT = 1.3f;    // metres above the waypoint, just over the preview line

// Made on the first call and then shared by the markers of every waypoint, in every copy of a
// level.
const engine::MeshPtr& markerMesh() {
  static const engine::MeshPtr mesh = engine::makeMesh(engine::cylinderMesh(MARKER_RADIUS, 0.05f, 12));
  return mesh;
}

void read(LevelReading& reading, engine::DataReader& r) {
  WaypointDescription w;
  w.name = reading.name(r, "waypoint");
  w.position = r.vec3("position", engine::required, POSITION_RANGE);
  readLeg(r, w);
  w.jumpType = r.enumeration<JumpType>("jumpType",
                                       {{"NormalJump", JumpType::NormalJump},
                                        {"ThroughTheObstacleFirst", JumpType::ThroughTheObstacleFirst},
                                        {"ThroughTheObstacleSecond", JumpType::ThroughTheObstacleSecond},
                                        {"FrontFlip", JumpType::FrontFlip},
                                        {"JumpOver", JumpType::JumpOver},
                                        {"QuickRollToRun", JumpType::QuickRollToRun}},
                                       w.jumpType);
  w.waitingTime = r.number("waitingTime", w.waitingTime, {0, 3600});
  r.array("targetEnemies", [&](engine::DataReader& item, std::size_t) {
    if (auto name = item.asText()) {
      reading.refer(item, *name, "enemy");
      w.targetEnemies.push_back(*name);
    }
  }, false);
  reading.mayRefer(r, "targetEnemies", "enemy");
  if (auto action = r.optionalText("action")) {
    w.action = *action;
    reading.refer(r, "action", w.action, "action");
  }
  reading.mayRefer(r, "action", "action");
  reading.level.waypoints.push_back(w);
}

// b.find sees only what has been added so far, so the kinds that build enemies and actions must
// come before this one in levelKinds().
void build(LevelBuild& b) {
  engine::Node* path = b.scene.createNode("Path", &b.root);
  auto* preview = path->addComponent<LevelPreviewInScene>();
  preview->debug = true;
  preview->parabolaPointsCount = b.level.parabolaPointsCount;
  for (const auto& d : b.level.waypoints) {
    engine::Node* n = b.scene.createNode(d.name, path);
    n->setPosition(d.position);
    auto* w = n->addComponent<Waypoint>();
    w->actionType = d.actionType;
    w->movementType = d.movementType;
    w->jumpType = d.jumpType;
    w->jumpHeight = d.jumpHeight;
    w->waitingTime = d.waitingTime;
    for (const auto& name : d.targetEnemies) {
      engine::Node* target = b.find(name);
      // A name that finds no node still adds a null entry, so the list keeps the length and order
      // of the level's names.
      w->targetEnemies.emplace_back(target ? target->getComponent<Enemy>() : nullptr);
    }
    // The action stays unset when the name is empty or finds no node.
    if (engine::Node* action = d.action.empty() ? nullptr : b.find(d.action))
      w->action = action->getComponent<Action>();
    w->gizmosMesh = markerMesh();
    // Added in file order, which is the order of the path; the numbers in the overlay's labels
    // follow the same order.
    preview->waypoints.emplace_back(w);
    b.add(d.name, n);
  }
}

void overlay(LevelOverlayDraw& o) {
  for (std::size_t i = 0; i < o.level.waypoints.size(); ++i) {
    const auto& d = o.level.waypoints[i];
    // The number is the index in the level's list, from 0: a first waypoint named Start reads "0
    // Start". A waypoint whose node is gone loses its label, but the others keep their numbers.
    if (engine::Node* n = o.find(d.name))
      o.label(n->position() + glm::vec3(0, LABEL_HEIGHT, 0), std::to_string(i) + " " + d.name,
              LevelOverlayDraw::PATH_COLOUR);
  }
}

}  // namespace

const LevelKind WAYPOINT_KIND{.section = "waypoints", .read = read, .build = build, .overlay = overlay,
                             .starters = R"([{"name": "Waypoint", "position": [0, 0, 0]}])"};

}  // namespace Quorral::content
