// Helicopters: scripted actions that a waypoint names; each flies its route while that waypoint's
// encounter lasts. The route's points are nodes under "<name> Route". The overlay draws the route and
// the way in from the resting pose.
#include "engine/render/debug_draw.h"
#include "game/content/hazard_template.h"
#include "game/content/level/level_kinds.h"

namespace Quorral::content {

namespace {

const glm::vec4 ROUTE_COLOUR{0.3f, 0.85f, 1.0f, 1};
const glm::vec4 WAY_IN_COLOUR{0.3f, 0.85f, 1.0f, 0.5f};

void build(LevelBuild& b) {
  for (const auto& d : b.level.helicopters) {
    HelicopterAction* h = buildHelicopter(b.scene, &b.root, d.name, d.tuning);
    h->node().setPosition(d.position);
    h->node().setLocalEulerDegrees({0, d.yaw, 0});
    engine::Node* route = b.scene.createNode(d.name + " Route", &b.root);
    for (std::size_t i = 0; i < d.route.size(); ++i) {
      engine::Node* p = b.scene.createNode(d.name + " Point " + std::to_string(i + 1), route);
      p->setPosition(d.route[i].position);
      p->setLocalEulerDegrees({0, d.route[i].yaw, 0});
      h->waypoints.emplace_back(p);
    }
    b.add(d.name, &h->node());
  }
}

void overlay(LevelOverlayDraw& o) {
  for (const auto& d : o.level.helicopters) {
    if (d.route.empty()) continue;
    o.draw.line(d.position, d.route.front().position, WAY_IN_COLOUR);
    for (std::size_t i = 0; i + 1 < d.route.size(); ++i)
      o.draw.line(d.route[i].position, d.route[i + 1].position, ROUTE_COLOUR);
    for (const auto& p : d.route) o.draw.wireSphere(p.position, 0.4f, ROUTE_COLOUR);
    engine::Node* n = o.find(d.name);
    o.label((n ? n->position() : d.position) + glm::vec3(0, 2, 0), d.name);
  }
}

}  // namespace

const LevelKind HELICOPTER_KIND{.section = "actions", .kind = "helicopter", .build = build, .overlay = overlay};

}  // namespace Quorral::content
