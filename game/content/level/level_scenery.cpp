// Scenery: static boxes, ramps and walls of the default layer.
#include <glm/gtc/quaternion.hpp>

#include "engine/render/debug_draw.h"
#include "game/content/level/level_kinds.h"
#include "game/content/scenery.h"

namespace Quorral::content {

namespace {

const glm::vec3 UP(0, 1, 0);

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

void build(LevelBuild& b) {
  for (const auto& s : b.level.scenery) b.add(s.name, buildPiece(b, s));
}

void overlay(LevelOverlayDraw& o) {
  for (const auto& s : o.level.scenery)
    if (engine::Node* n = o.find(s.name)) o.label(n->position(), s.name);
}

}  // namespace

const LevelKind SCENERY_KIND{"scenery", build, overlay};

}  // namespace Quorral::content
