// LevelPreviewInScene: the designers' drawing of a whole path. While `debug` is true and the overlay
// is on, each Movement leg is a line 1 m above its two waypoints (red when the leg lists target
// enemies, even unset ones; green otherwise) and each Jump leg is parabolaPointsCount green spheres
// along its arc, the landing point left out.
//
//   auto* preview = node->addComponent<LevelPreviewInScene>();
//   preview->waypoints = {start, stop, end};
//   preview->debug = true;
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/core.h"
#include "game/path/waypoint.h"

namespace Quorral {

// What the preview draws in one frame, in world space.
struct PathPreviewShapes {
  struct Line {
    glm::vec3 a, b;
    glm::vec4 color;
  };
  struct Sphere {
    glm::vec3 center;
    float radius;
    glm::vec4 color;
  };
  std::vector<Line> lines;
  std::vector<Sphere> spheres;
};

class LevelPreviewInScene : public engine::Component {
public:
  static constexpr glm::vec4 ENCOUNTER_COLOR{1, 0, 0, 1};
  static constexpr glm::vec4 FREE_COLOR{0, 1, 0, 1};
  static constexpr float JUMP_POINT_RADIUS = 0.2f;  // metres

  std::vector<engine::Ref<Waypoint>> waypoints;
  bool debug = false;
  std::int32_t parabolaPointsCount = 0;

  // A point of the jump arc from pointA to pointB peaking `height` above the straight line at time
  // 0.5; time is not clamped.
  static glm::vec3 Move(const glm::vec3& pointA, const glm::vec3& pointB, float height, float time);

  // The shapes of the path as it stands now; a leg with an unset or destroyed end draws nothing.
  PathPreviewShapes Shapes() const;

  void afterUpdate() override;
};

}  // namespace Quorral
