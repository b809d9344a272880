// Scenery: static boxes, ramps and walls of the default layer.
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/data/data.h"
#include "engine/render/debug_draw.h"
#include "engine/render/mesh_renderer.h"
#include "game/content/level/level_kinds.h"
#include "game/content/level/level_reading.h"
#include "game/content/scenery.h"

namespace Quorral::content {

namespace {

const glm::vec3 UP(0, 1, 0);

void read(LevelReading& reading, engine::DataReader& r) {
  SceneryDescription s;
  s.name = reading.name(r, "scenery");
  s.shape = r.enumeration<SceneryShape>(
      "shape", {{"box", SceneryShape::Box}, {"ramp", SceneryShape::Ramp}, {"wall", SceneryShape::Wall}}, s.shape);
  const Theme& theme = themeOf(reading.level);
  s.colour = r.colour("colour", s.shape == SceneryShape::Wall ? theme.walls : s.shape == SceneryShape::Ramp ? theme.ramps : theme.ground);
  switch (s.shape) {
    case SceneryShape::Box:
      s.position = r.vec3("position", engine::required, POSITION_RANGE);
      s.size = r.vec3("size", engine::required, SIZE_RANGE);
      s.yaw = r.number("yaw", 0, ANGLE_RANGE);
      break;
    case SceneryShape::Ramp:
    case SceneryShape::Wall: {
      s.from = r.vec3("from", engine::required, POSITION_RANGE);
      s.to = r.vec3("to", engine::required, POSITION_RANGE);
      s.thickness = r.number("thickness", s.shape == SceneryShape::Ramp ? 0.5f : 0.3f, {0.05, 100});
      if (s.shape == SceneryShape::Ramp) s.width = r.number("width", s.width, {0.1, 1000});
      else s.height = r.number("height", s.height, {0.1, 1000});
      glm::vec3 along = s.to - s.from;
      if (s.shape == SceneryShape::Wall) along.y = 0;
      if (glm::length(along) < 0.05f)
        r.fail("to", s.shape == SceneryShape::Ramp ? "a ramp needs \"to\" at least 0.05 m from \"from\""
                                                     : "a wall needs \"to\" at least 0.05 m from \"from\" across the ground");
      break;
    }
  }
  reading.level.scenery.push_back(s);
}

engine::Node* buildPiece(LevelBuild& b, const SceneryDescription& s) {
  switch (s.shape) {
    case SceneryShape::Box: {
      engine::Node* n = addStaticBox(b.scene, s.name, s.position, s.size, s.colour, &b.root);
      n->setLocalEulerDegrees({0, s.yaw, 0});
      return n;
    }
    case SceneryShape::Ramp: {
      // The box's top face runs from the low edge to the high edge.
      glm::vec3 along = s.to - s.from;
      glm::vec3 mid = (s.from + s.to) * 0.5f;
      engine::Node* n = addStaticBox(b.scene, s.name, mid, {s.width, s.thickness, glm::length(along)}, s.colour, &b.root);
      n->lookAt(mid + along);
      n->setPosition(mid - n->up() * (s.thickness * 0.5f));
      return n;
    }
    case SceneryShape::Wall: {
      glm::vec3 along = s.to - s.from;
      along.y = 0;
      glm::vec3 centre = (s.from + s.to) * 0.5f + UP * (s.height * 0.5f);
      engine::Node* n =
          addStaticBox(b.scene, s.name, centre, {s.thickness, s.height, glm::length(along)}, s.colour, &b.root);
      n->lookAt(centre + along);
      return n;
    }
  }
  return nullptr;
}

// The top of the level's lowest ground: the boxes up there are what everything stands on.
float groundTop(const LevelDescription& level) {
  float top = INFINITY;
  for (const auto& s : level.scenery)
    if (s.shape == SceneryShape::Box) top = std::min(top, s.position.y + s.size.y * 0.5f);
  return top;
}

void build(LevelBuild& b) {
  const float ground = groundTop(b.level);
  for (const auto& s : b.level.scenery) {
    engine::Node* n = buildPiece(b, s);
    // The lowest ground would shade only what lies under it: left out of the shadow map, it leaves
    // the shadows of what stands on it to be looked up only near those.
    if (s.shape == SceneryShape::Box && s.position.y + s.size.y * 0.5f <= ground + 0.05f)
      n->getComponent<engine::MeshRenderer>()->castShadows = false;
    b.add(s.name, n);
  }
}

void overlay(LevelOverlayDraw& o) {
  for (const auto& s : o.level.scenery)
    if (engine::Node* n = o.find(s.name)) o.label(n->position(), s.name, LevelOverlayDraw::SCENERY_COLOUR);
}

}  // namespace

const LevelKind SCENERY_KIND{.section = "scenery", .read = read, .build = build, .overlay = overlay,
                            .starters = R"([{"name": "Ground", "position": [0, -0.5, 0], "size": [6, 1, 6]},
                                           {"name": "Ramp", "shape": "ramp", "from": [0, 0, 2], "to": [0, 1.5, -2], "width": 3},
                                           {"name": "Wall", "shape": "wall", "from": [-2, 0, 0], "to": [2, 0, 0], "height": 1}])"};

}  // namespace Quorral::content
