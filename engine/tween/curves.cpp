/*
 * Computes the offset of a jump, punch or shake at a given progress, which is clamped to [0, 1]
 * first. hopLift and punchWave are closed formulas; shakeOffset blends two neighbouring extremes
 * from shakePeak, which gets their directions by hashing the seed. Nothing is kept between calls,
 * so a caller must pass the same seed, count and randomness throughout one shake.
 */
#include "engine/tween/curves.h"

#include <algorithm>
#include <cmath>

namespace engine::curves {

namespace {

constexpr float kPi = 3.14159265358979f;

std::uint64_t mix(std::uint64_t seed, std::uint64_t i) {
  // The + 1 keeps seed 0 with index 0 from hashing to 0, which the steps below would leave
  // unchanged.
  std::uint64_t z = seed + (i + 1) * 0x9e3779b97f4a7c15ULL;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// A direction drawn from the bits of a hash; never degenerate.
glm::vec3 unitFrom(std::uint64_t bits) {
  auto part = [&](int shift) { return static_cast<float>((bits >> shift) & 0xFFFFF) / 0xFFFFF * 2 - 1; };
  glm::vec3 v(part(0), part(20), part(40));
  const float len = glm::length(v);
  return len > 1e-3f ? v / len : glm::vec3(0, 1, 0);
}

// The i-th extreme of a shake (1 ... shakes); the ends (0 and shakes + 1) rest at zero.
glm::vec3 shakePeak(int i, int shakes, float randomness, bool fadeOut, std::uint64_t seed) {
  if (i <= 0 || i > shakes) return glm::vec3(0);
  const float sign = (i % 2) ? 1.0f : -1.0f;
  const float r = std::clamp(randomness / 180.0f, 0.0f, 1.0f);
  // Index 0 gives the direction shared by the whole shake, flipped at every second extreme. A
  // randomness of 90 makes r 0.5, an equal blend with the extreme's own direction.
  glm::vec3 dir = sign * unitFrom(mix(seed, 0)) * (1 - r) + unitFrom(mix(seed, static_cast<std::uint64_t>(i))) * r;
  const float len = glm::length(dir);
  // Two opposite directions can cancel out in the blend; the shared one then stands in, as
  // normalizing would divide by almost zero.
  dir = len > 1e-3f ? dir / len : sign * unitFrom(mix(seed, 0));
  const float amplitude = fadeOut ? static_cast<float>(shakes - i + 1) / shakes : 1.0f;
  return dir * amplitude;
}

}  // namespace

float hopLift(float progress, int hops) {
  hops = std::max(hops, 1);
  // With 2 hops, progress 0.25 gives x = 0.5 and a lift of 1. At progress 1 x is whole, so the
  // last hop lands at 0.
  const float x = std::clamp(progress, 0.0f, 1.0f) * hops;
  const float f = x - std::floor(x);
  return 4 * f * (1 - f);
}

float punchWave(float progress, int vibrato, float elasticity) {
  const float t = std::clamp(progress, 0.0f, 1.0f);
  const float wave = std::sin(2 * kPi * static_cast<float>(std::max(vibrato, 1)) * t);
  return (1 - t) * (wave < 0 ? wave * std::clamp(elasticity, 0.0f, 1.0f) : wave);
}

glm::vec3 shakeOffset(float progress, int shakes, float randomness, bool fadeOut, std::uint64_t seed) {
  shakes = std::max(shakes, 1);
  const float x = std::clamp(progress, 0.0f, 1.0f) * static_cast<float>(shakes + 1);
  // At progress 1 x is shakes + 1. The cap keeps i on the last extreme and makes f 1, so the blend
  // ends on the zero that follows it.
  const int i = std::min(static_cast<int>(x), shakes);
  float f = x - static_cast<float>(i);
  f = f * f * (3 - 2 * f);  // smooth turn at each extreme
  return glm::mix(shakePeak(i, shakes, randomness, fadeOut, seed), shakePeak(i + 1, shakes, randomness, fadeOut, seed), f);
}

}  // namespace engine::curves
