#include "engine/render/trail_renderer.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace engine {

float TrailRenderer::ageOf(const TrailPoint& p) const {
  if (time <= 0) return 1;
  return std::clamp(static_cast<float>((this->engine().time().time - p.born) / time), 0.0f, 1.0f);
}

// A trail that comes back (re-enabled, re-activated) starts afresh instead of spanning the gap.
void TrailRenderer::onEnable() { points_.clear(); }

void TrailRenderer::afterUpdate() {
  double now = Component::time().time;
  std::erase_if(points_, [&](const TrailPoint& p) { return now - p.born >= time; });
  if (!emitting) return;
  glm::vec3 at = node().position();
  if (points_.empty() || glm::distance(points_.back().position, at) >= minVertexDistance) points_.push_back({at, now});
}

}  // namespace engine
