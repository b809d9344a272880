// Helicopters: scripted actions that a waypoint names; each flies its route while that waypoint's
// encounter lasts. The route's points are nodes under "<name> Route". The overlay draws the route and
// the way in from the resting pose.
#include "engine/render/debug_draw.h"
#include "game/content/hazard_template.h"
#include "game/content/level/level_kinds.h"
#include "game/content/level/level_reading.h"

namespace Quorral::content {

namespace {

const glm::vec4 ROUTE_COLOUR{0.3f, 0.85f, 1.0f, 1};
const glm::vec4 WAY_IN_COLOUR{0.3f, 0.85f, 1.0f, 0.5f};

void read(LevelReading& reading, engine::DataReader& r) {
  HelicopterDescription d;
  d.name = reading.name(r, "action");
  d.position = r.vec3("position", engine::required, POSITION_RANGE);
  d.yaw = r.number("yaw", d.yaw, ANGLE_RANGE);
  d.tuning = reading.archetype<HelicopterArchetype>(r, d.archetype);
  readHelicopterFields(r, d.tuning, true);
  const bool listed = r.array("route", [&](engine::DataReader& p, std::size_t) {
    p.allowNotes();
    HelicopterDescription::RoutePoint point;
    point.position = p.vec3("position", engine::required, POSITION_RANGE);
    point.yaw = p.number("yaw", point.yaw, ANGLE_RANGE);
    d.route.push_back(point);
  });
  if (listed && r.raw().at("route").empty()) r.fail("route", "a helicopter's route needs at least one point");
  reading.level.helicopters.push_back(d);
}

void build(LevelBuild& b) {
  for (const auto& d : b.level.helicopters) {
    HelicopterAction* h = buildHelicopter(b.scene, &b.root, d.name, d.tuning);
    h->node().setPosition(d.position);
    h->node().setLocalEulerDegrees({0, d.yaw, 0});
    // The route hangs under the level's root, beside the helicopter and not below it, so its
    // points stay put while the helicopter flies.
    engine::Node* route = b.scene.createNode(d.name + " Route", &b.root);
    for (std::size_t i = 0; i < d.route.size(); ++i) {
      // Numbered from 1 in route order: d.route[0] becomes "<name> Point 1".
      engine::Node* p = b.scene.createNode(d.name + " Point " + std::to_string(i + 1), route);
      p->setPosition(d.route[i].position);
      p->setLocalEulerDegrees({0, d.route[i].yaw, 0});
      h->waypoints.emplace_back(p);
    }
    // Waypoints look their action up under this name, so helicopters must be built before the
    // path.
    b.add(d.name, &h->node());
  }
}

void overlay(LevelOverlayDraw& o) {
  for (const auto& d : o.level.helicopters) {
    // front() below needs at least one point; a helicopter without a route gets no label either.
    if (d.route.empty()) continue;
    o.draw.line(d.position, d.route.front().position, WAY_IN_COLOUR);
    // Draws one line fewer than there are points: three points give two. The loop looks closed
    // only if the last point repeats the first.
    for (std::size_t i = 0; i + 1 < d.route.size(); ++i)
      o.draw.line(d.route[i].position, d.route[i + 1].position, ROUTE_COLOUR);
    for (const auto& p : d.route) o.draw.wireSphere(p.position, 0.4f, ROUTE_COLOUR);
    // The label follows the live node and falls back to the resting position once that node is
    // gone.
    engine::Node* n = o.find(d.name);
    o.label((n ? n->position() : d.position) + glm::vec3(0, 2, 0), d.name);
  }
}

}  // namespace

const LevelKind HELICOPTER_KIND{.section = "actions", .kind = "helicopter", .read = read, .build = build, .overlay = overlay,
                              .starters = R"([{"name": "Helicopter", "position": [-20, 10, 0], "yaw": 90,
                                               "route": [{"position": [-4, 7, 0], "yaw": 90}, {"position": [4, 7, 0], "yaw": 90}]}])"};

}  // namespace Quorral::content
