// TrailRenderer: a ribbon that follows its node. While emitting, the node's position is sampled after
// each frame's animation (a new point once the node has moved minVertexDistance); points older than
// `time` seconds of scaled time fall off the tail. Simulates headless; the renderer draws the ribbon
// facing the camera, width and colour running from the head (start) to the tail (end).
//
//   auto* t = sword->addComponent<engine::TrailRenderer>();
//   t->time = 0.3f; t->startColor = {1, 1, 1, 0.8f}; t->endColor = {1, 1, 1, 0};
//   t->emitting = false;   // keeps the old points fading, adds no new ones
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/render/render_registry.h"

namespace engine {

struct TrailPoint {
  glm::vec3 position;
  double born;  // scaled seconds of engine time
};

class TrailRenderer : public RegisteredComponent<TrailRenderer> {
public:
  float time = 0.5f;                     // seconds a point lives
  float startWidth = 0.3f;               // metres, at the head
  float endWidth = 0.0f;                 // metres, at the tail
  glm::vec4 startColor{1, 1, 1, 0.9f};   // rgba 0..1
  glm::vec4 endColor{1, 1, 1, 0};        // rgba 0..1
  float minVertexDistance = 0.1f;        // metres between points
  bool emitting = true;

  const std::vector<TrailPoint>& points() const { return points_; }  // oldest first
  void clear() { points_.clear(); }

  // Age of a point in 0..1 of the trail's time (0 new, 1 about to vanish).
  float ageOf(const TrailPoint& p) const;

  void onEnable() override;
  void afterUpdate() override;

private:
  std::vector<TrailPoint> points_;
};

}  // namespace engine
