#include "engine/anim/clip.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

template <class T>
T catmullRom(const T& p0, const T& p1, const T& p2, const T& p3, float t) {
  float t2 = t * t, t3 = t2 * t;
  return 0.5f * ((2.0f * p1) + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

// The four keys around `seconds` and the fraction between the middle two. A looping track's last key
// repeats its first, so neighbours past either end come from the other end.
struct Span {
  std::size_t k0, k1, k2, k3;
  float t;
};

Span span(const std::vector<float>& times, float seconds, bool loop) {
  const std::size_t n = times.size();
  if (n == 1 || seconds <= times.front()) return {0, 0, std::min<std::size_t>(1, n - 1), std::min<std::size_t>(2, n - 1), 0.0f};
  if (seconds >= times.back()) return {n - 1, n - 1, n - 1, n - 1, 0.0f};
  auto it = std::upper_bound(times.begin(), times.end(), seconds);
  std::size_t k2 = static_cast<std::size_t>(it - times.begin());
  std::size_t k1 = k2 - 1;
  float t = (seconds - times[k1]) / std::max(times[k2] - times[k1], 1e-6f);
  std::size_t k0, k3;
  if (k1 > 0) k0 = k1 - 1;
  else k0 = (loop && n > 2) ? n - 2 : 0;
  if (k2 + 1 < n) k3 = k2 + 1;
  else k3 = (loop && n > 2) ? 1 : n - 1;
  return {k0, k1, k2, k3, t};
}

}  // namespace

float Clip::localTime(float seconds) const {
  if (length <= 0) return 0;
  if (loop) {
    float t = std::fmod(seconds, length);
    return t < 0 ? t + length : t;
  }
  return std::clamp(seconds, 0.0f, length);
}

glm::quat Clip::sample(const RotationTrack& track, float localSeconds) const {
  Span s = span(track.times, localSeconds, loop);
  if (s.t == 0.0f) return track.values[s.k1];
  const auto& v = track.values;
  glm::vec4 q0(v[s.k0].x, v[s.k0].y, v[s.k0].z, v[s.k0].w), q1(v[s.k1].x, v[s.k1].y, v[s.k1].z, v[s.k1].w);
  glm::vec4 q2(v[s.k2].x, v[s.k2].y, v[s.k2].z, v[s.k2].w), q3(v[s.k3].x, v[s.k3].y, v[s.k3].z, v[s.k3].w);
  // A wrapped neighbour was not sign-aligned by prepare(); align it here.
  if (glm::dot(q0, q1) < 0) q0 = -q0;
  if (glm::dot(q3, q2) < 0) q3 = -q3;
  glm::vec4 r = glm::normalize(catmullRom(q0, q1, q2, q3, s.t));
  return glm::quat(r.w, r.x, r.y, r.z);
}

glm::vec3 Clip::sample(const PositionTrack& track, float localSeconds) const {
  Span s = span(track.times, localSeconds, loop);
  const auto& v = track.values;
  if (s.t == 0.0f) return v[s.k1];
  return catmullRom(v[s.k0], v[s.k1], v[s.k2], v[s.k3], s.t);
}

void Clip::prepare() {
  for (auto& track : rotations)
    for (std::size_t i = 1; i < track.values.size(); ++i)
      if (glm::dot(track.values[i - 1], track.values[i]) < 0) track.values[i] = -track.values[i];
}

}  // namespace engine
