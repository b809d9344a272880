// The look of the place a level is set in (its "theme", game/content/theme.h): the sun and the sky
// every level brings, and for a themed one the land round it: the floor far under the ground, the
// cliffs down to it, a trodden way along the flat legs of the path and the scattered dressing. None of
// it has a collider. The overlay names the theme at the foot of the screen and outlines the area kept
// clear of dressing.
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/debug_draw.h"
#include "engine/render/render.h"
#include "game/content/dressing.h"
#include "game/content/level/level_kinds.h"
#include "game/content/look_settings.h"

namespace Quorral::content {

namespace {

constexpr const char* LAND = "Land";
constexpr float FLOOR_REACH = 300;     // metres the floor goes out from the play area: past the fog
constexpr float CLIFF_INSET = 0.03f;   // metres inside the ground's edge, clear of a pit's walls
constexpr float PATH_WIDTH = 1.8f;     // metres
constexpr float PATH_PIECE = 2.5f;     // metres along the way: pieces small enough to take shadows alone
constexpr float PATH_LIFT = 0.012f;    // metres over the ground
const glm::vec4 CLEAR_COLOUR{0.95f, 0.75f, 0.35f, 0.8f};

engine::MeshPtr unitPlane() {
  static const engine::MeshPtr plane = engine::makeMesh(engine::planeMesh(glm::vec2(1)));
  return plane;
}

engine::MeshRenderer* flat(engine::Node& n, const engine::MeshPtr& mesh, const glm::vec4& colour) {
  auto* r = n.addComponent<engine::MeshRenderer>(mesh, colour);
  r->castShadows = false;
  r->material().smoothness = 0.05f;
  return r;
}

void sunAndSky(LevelBuild& b, const Theme& t, bool land) {
  engine::Node* sun = b.scene.createNode("Sun", &b.root);
  sun->setLocalEulerDegrees({t.sun.pitch, t.sun.yaw, 0});
  auto* light = sun->addComponent<engine::DirectionalLight>();
  light->color = t.sun.colour;
  light->intensity = t.sun.intensity;
  light->shadowStrength = t.sun.shadowStrength;
  auto* env = b.scene.createNode("Environment", &b.root)->addComponent<engine::Environment>();
  env->skyTop = t.sky.top;
  env->skyHorizon = t.sky.horizon;
  env->skyBottom = t.sky.bottom;
  env->ambientSky = t.sky.ambientSky;
  env->ambientGround = t.sky.ambientGround;
  env->fogColor = t.sky.fog;
  env->fogStart = t.sky.fogStart;
  env->fogEnd = t.sky.fogEnd;
  // The floor reaches the fog all round: under a few degrees below the horizon there is no sky to draw.
  if (land) env->skyBelowHorizon = 6;
}

// Cliffs under the lowest ground down to the floor, the boxes' own shape and turn.
void cliffs(LevelBuild& b, engine::Node& land, const Theme& t, const PlayArea& area, float floor) {
  for (const auto& s : b.level.scenery) {
    if (s.shape != SceneryShape::Box || s.position.y + s.size.y * 0.5f > area.groundTop + 0.05f) continue;
    const float top = s.position.y - s.size.y * 0.5f, height = top - floor;
    if (height <= 0.05f) continue;
    const glm::vec3 size(s.size.x - 2 * CLIFF_INSET, height, s.size.z - 2 * CLIFF_INSET);
    engine::Node* n = b.scene.createNode(s.name + " Cliff", &land);
    n->setPosition({s.position.x, top - height * 0.5f, s.position.z});
    n->setLocalEulerDegrees({0, s.yaw, 0});
    auto* r = flat(*n, engine::makeMesh(engine::boxMesh(size, false)), t.cliffs);
    r->receiveShadows = false;
  }
}

// The trodden way: the flat movement legs of the path, in pieces laid on the ground.
void path(LevelBuild& b, engine::Node& land, const glm::vec4& colour) {
  const auto& w = b.level.waypoints;
  for (std::size_t i = 0; i + 1 < w.size(); ++i) {
    if (w[i].actionType != WaypointActionType::Movement) continue;
    const glm::vec3 from = w[i].position, to = w[i + 1].position;
    const glm::vec3 along(to.x - from.x, 0, to.z - from.z);
    const float length = glm::length(along);
    if (length < 0.1f || std::abs(to.y - from.y) > 0.05f) continue;
    const float yaw = glm::degrees(std::atan2(along.x, along.z));
    // Each leg reaches half a width past its ends, so the turns close.
    const float reach = length + PATH_WIDTH;
    const int pieces = std::max(1, static_cast<int>(std::ceil(reach / PATH_PIECE)));
    for (int k = 0; k < pieces; ++k) {
      const float t = (static_cast<float>(k) + 0.5f) / static_cast<float>(pieces);
      const glm::vec3 at = from - along / length * (PATH_WIDTH * 0.5f) + along / length * (reach * t);
      engine::Node* n = b.scene.createNode("Path", &land);
      n->setPosition({at.x, from.y + PATH_LIFT, at.z});
      n->setLocalEulerDegrees({0, yaw, 0});
      n->setLocalScale({PATH_WIDTH, 1, reach / static_cast<float>(pieces) + 0.02f});
      // Each leg a shade of its own: where legs cross, the nearer one shows whole.
      flat(*n, unitPlane(), colour * glm::vec4(glm::vec3(1 - 0.02f * static_cast<float>(i % 3)), 1));
    }
  }
}

void dressing(LevelBuild& b, engine::Node& land, const Theme& t, const PlayArea& area) {
  const float share = glm::clamp(b.scene.engine().system<LookSettings>().dressing, 0.0f, 1.0f);
  for (const DressingPlacement& p : placeDressing(t, area, b.level.name, share)) {
    engine::Node* n = b.scene.createNode("Dressing", &land);
    n->setPosition(p.position);
    n->setLocalEulerDegrees({0, p.yaw, 0});
    n->setLocalScale(glm::vec3(p.scale));
    auto* r = n->addComponent<engine::MeshRenderer>(p.piece->mesh, glm::vec4(glm::vec3(p.shade), 1));
    r->castShadows = false;
    r->receiveShadows = false;
    r->material().emission = p.piece->glow;
    r->material().smoothness = p.piece->smoothness;
  }
}

void build(LevelBuild& b) {
  const Theme& t = themeOf(b.level);
  sunAndSky(b, t, t.land);
  if (!t.land) return;
  const PlayArea area = playArea(b.level);
  if (area.empty()) return;
  const float floor = floorHeight(t, area);
  engine::Node* land = b.scene.createNode(LAND, &b.root);
  engine::Node* f = b.scene.createNode("Floor", land);
  const glm::vec2 lo(area.bounds), hi(area.bounds.z, area.bounds.w);
  f->setPosition({(lo.x + hi.x) * 0.5f, floor, (lo.y + hi.y) * 0.5f});
  f->setLocalScale({hi.x - lo.x + 2 * FLOOR_REACH, 1, hi.y - lo.y + 2 * FLOOR_REACH});
  auto* floorLook = flat(*f, unitPlane(), t.floor);
  floorLook->receiveShadows = false;
  floorLook->material().smoothness = t.floorSmoothness;
  cliffs(b, *land, t, area, floor);
  if (t.path) path(b, *land, *t.path);
  dressing(b, *land, t, area);
  b.add(LAND, land);
}

void overlay(LevelOverlayDraw& o) {
  const Theme& t = themeOf(o.level);
  if (!t.land || t.dressing.pieces.empty()) return;
  // The area the dressing keeps clear, on the ground.
  const PlayArea area = playArea(o.level);
  const float y = area.groundTop + 0.05f, m = t.dressing.margin;
  for (const glm::vec4& r : area.rects) {
    const glm::vec3 a(r.x - m, y, r.y - m), c(r.z + m, y, r.w + m);
    o.draw.line(a, {c.x, y, a.z}, CLEAR_COLOUR);
    o.draw.line({c.x, y, a.z}, c, CLEAR_COLOUR);
    o.draw.line(c, {a.x, y, c.z}, CLEAR_COLOUR);
    o.draw.line({a.x, y, c.z}, a, CLEAR_COLOUR);
  }
}

}  // namespace

const LevelKind LOOK_KIND{.section = "theme", .list = false, .optional = true, .build = build, .overlay = overlay};

}  // namespace Quorral::content
