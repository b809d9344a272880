// The convex hull of points in a plane, counter-clockwise (Andrew's monotone chain). Internal to
// engine/render: the screen footprint of a shadow's reach, and its outline across the light.
#pragma once

#include <algorithm>
#include <glm/glm.hpp>
#include <vector>

namespace engine::render {

// Replaces `points` with their hull; fewer than three distinct points give what is left of them.
inline void convexHull(std::vector<glm::vec2>& points, std::vector<glm::vec2>& scratch) {
  std::sort(points.begin(), points.end(), [](const glm::vec2& a, const glm::vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  auto cross = [](const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  scratch.assign(points.size() * 2 + 1, glm::vec2(0));
  std::size_t k = 0;
  for (const glm::vec2& p : points) {  // the lower chain
    while (k >= 2 && cross(scratch[k - 2], scratch[k - 1], p) <= 0) --k;
    scratch[k++] = p;
  }
  for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {  // the upper chain
    while (k >= lower && cross(scratch[k - 2], scratch[k - 1], points[i]) <= 0) --k;
    scratch[k++] = points[i];
  }
  scratch.resize(k > 1 ? k - 1 : k);  // the last point is the first again
  points.swap(scratch);
}

// How far p lies inside a counter-clockwise hull: the least distance to an edge's line, negative
// outside. A hull of fewer than three points has nothing inside.
inline float insideBy(const std::vector<glm::vec2>& hull, const glm::vec2& p) {
  if (hull.size() < 3) return -INFINITY;
  float least = INFINITY;
  for (std::size_t i = 0; i < hull.size(); ++i) {
    const glm::vec2 a = hull[i], e = hull[(i + 1) % hull.size()] - a;
    const float len = glm::length(e);
    if (len < 1e-6f) continue;
    least = std::min(least, (e.x * (p.y - a.y) - e.y * (p.x - a.x)) / len);
  }
  return least;
}

}  // namespace engine::render
