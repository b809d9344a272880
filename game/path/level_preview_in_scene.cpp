#include "game/path/level_preview_in_scene.h"

#include <cmath>

#include "engine/render/debug_draw.h"

namespace Quorral {

glm::vec3 LevelPreviewInScene::Move(const glm::vec3& pointA, const glm::vec3& pointB, float height,
                                    float time) {
  float s = 2.0f * std::abs(0.5f - time);
  float lift = (1.0f - s * s) * height;
  glm::vec3 result = pointA + (pointB - pointA) * time;
  result.y += lift;
  return result;
}

PathPreviewShapes LevelPreviewInScene::Shapes() const {
  PathPreviewShapes shapes;
  const glm::vec3 up(0, 1, 0);
  for (std::size_t i = 0; i + 1 < waypoints.size(); ++i) {
    const Waypoint* from = waypoints[i].get();
    const Waypoint* to = waypoints[i + 1].get();
    if (!from || !to) continue;
    glm::vec3 a = from->node().position();
    glm::vec3 b = to->node().position();
    switch (from->ActionType()) {
      case WaypointActionType::Movement:
        shapes.lines.push_back(
            {a + up, b + up, from->TargetEnemies().empty() ? FREE_COLOR : ENCOUNTER_COLOR});
        break;
      case WaypointActionType::Jump:
        for (std::int32_t j = 0; j < parabolaPointsCount; ++j) {
          float t = static_cast<float>(j) / static_cast<float>(parabolaPointsCount);
          shapes.spheres.push_back({Move(a, b, from->JumpHeight(), t), JUMP_POINT_RADIUS, FREE_COLOR});
        }
        break;
    }
  }
  return shapes;
}

void LevelPreviewInScene::afterUpdate() {
  auto& dbg = engine().system<engine::DebugDraw>();
  if (!debug || !dbg.enabled()) return;
  PathPreviewShapes shapes = Shapes();
  for (const auto& l : shapes.lines) dbg.line(l.a, l.b, l.color);
  for (const auto& s : shapes.spheres) dbg.wireSphere(s.center, s.radius, s.color);
}

}  // namespace Quorral
