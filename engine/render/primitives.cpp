#include "engine/render/primitives.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {

constexpr float TAU = glm::two_pi<float>();

void vertex(MeshData& m, const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
}

void quad(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// A surface of revolution about +Y: rows of (radius, y, normal radius, normal y), bottom to top.
// Columns wrap with a duplicated seam so the uvs stay continuous.
struct Profile {
  float r, y, nr, ny;
};

void lathe(MeshData& m, const std::vector<Profile>& rows, int segments) {
  auto base = static_cast<std::uint32_t>(m.positions.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Profile& p = rows[i];
    for (int s = 0; s <= segments; ++s) {
      float a = TAU * static_cast<float>(s) / static_cast<float>(segments);
      float ca = std::cos(a), sa = std::sin(a);
      glm::vec3 n(p.nr * sa, p.ny, p.nr * ca);
      float len = glm::length(n);
      vertex(m, {p.r * sa, p.y, p.r * ca}, len > 0 ? n / len : glm::vec3(0, 1, 0),
             {static_cast<float>(s) / static_cast<float>(segments), static_cast<float>(i) / static_cast<float>(rows.size() - 1)});
    }
  }
  auto stride = static_cast<std::uint32_t>(segments + 1);
  for (std::uint32_t i = 0; i + 1 < rows.size(); ++i)
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      std::uint32_t a = base + i * stride + s, b = a + 1, c = a + stride + 1, d = a + stride;
      quad(m, a, b, c, d);
    }
}

// A flat disc at height y facing up (+1) or down (-1).
void cap(MeshData& m, float radius, float y, float facing, int segments) {
  auto center = static_cast<std::uint32_t>(m.positions.size());
  glm::vec3 n(0, facing, 0);
  vertex(m, {0, y, 0}, n, {0.5f, 0.5f});
  for (int s = 0; s <= segments; ++s) {
    float a = TAU * static_cast<float>(s) / static_cast<float>(segments);
    vertex(m, {radius * std::sin(a), y, radius * std::cos(a)}, n, {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
  }
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
    std::uint32_t a = center + 1 + s, b = a + 1;
    if (facing > 0) m.indices.insert(m.indices.end(), {center, a, b});
    else m.indices.insert(m.indices.end(), {center, b, a});
  }
}

std::vector<Profile> capsuleProfile(float radius, float bottom, float top, int capRings) {
  std::vector<Profile> rows;
  for (int i = 0; i <= capRings; ++i) {  // lower hemisphere, south pole up to the equator
    float t = glm::half_pi<float>() * (1.0f - static_cast<float>(i) / static_cast<float>(capRings));
    float c = std::cos(t), s = std::sin(t);
    rows.push_back({radius * c, bottom - radius * s, c, -s});
  }
  for (int i = 0; i <= capRings; ++i) {  // upper hemisphere
    float t = glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(capRings);
    float c = std::cos(t), s = std::sin(t);
    rows.push_back({radius * c, top + radius * s, c, s});
  }
  return rows;
}

}  // namespace

MeshData boxMesh(const glm::vec3& size, bool withTop) {
  MeshData m;
  glm::vec3 h = size * 0.5f;
  const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const auto& n : normals) {
    if (!withTop && n.y > 0.5f) continue;
    // Two axes spanning the face, chosen so that u x v = n (counter-clockwise from outside).
    glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    glm::vec3 v = glm::cross(n, u);
    u = glm::cross(v, n);
    auto base = static_cast<std::uint32_t>(m.positions.size());
    const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners) vertex(m, (n + u * c.x + v * c.y) * h, n, (c + 1.0f) * 0.5f);
    quad(m, base, base + 1, base + 2, base + 3);
  }
  return m;
}

MeshData sphereMesh(float radius, int segments, int rings) {
  MeshData m;
  std::vector<Profile> rows;
  for (int i = 0; i <= rings; ++i) {
    float t = glm::pi<float>() * (static_cast<float>(i) / static_cast<float>(rings) - 0.5f);
    rows.push_back({radius * std::cos(t), radius * std::sin(t), std::cos(t), std::sin(t)});
  }
  lathe(m, rows, segments);
  return m;
}

MeshData capsuleMesh(float radius, float height, int segments) {
  MeshData m;
  float half = std::max(0.0f, height * 0.5f - radius);
  lathe(m, capsuleProfile(radius, -half, half, std::max(2, segments / 4)), segments);
  return m;
}

MeshData cylinderMesh(float radius, float height, int segments) {
  MeshData m;
  float h = height * 0.5f;
  lathe(m, {{radius, -h, 1, 0}, {radius, h, 1, 0}}, segments);
  cap(m, radius, h, 1, segments);
  cap(m, radius, -h, -1, segments);
  return m;
}

MeshData planeMesh(const glm::vec2& size, int subdivisions) {
  MeshData m;
  int n = std::max(1, subdivisions);
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x) {
      glm::vec2 t(static_cast<float>(x) / static_cast<float>(n), static_cast<float>(z) / static_cast<float>(n));
      vertex(m, {(t.x - 0.5f) * size.x, 0, (t.y - 0.5f) * size.y}, {0, 1, 0}, t);
    }
  auto stride = static_cast<std::uint32_t>(n + 1);
  for (std::uint32_t z = 0; z < static_cast<std::uint32_t>(n); ++z)
    for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(n); ++x) {
      std::uint32_t a = z * stride + x;
      // Viewed from above (+Y) with +Z toward the viewer: a, a+stride, a+stride+1, a+1 is counter-clockwise.
      quad(m, a, a + stride, a + stride + 1, a + 1);
    }
  return m;
}

MeshData ringMesh(float radius, float tube, int segments, int sides) {
  MeshData m;
  for (int s = 0; s <= segments; ++s) {
    float a = TAU * static_cast<float>(s) / static_cast<float>(segments);
    glm::vec3 out(std::sin(a), 0, std::cos(a));
    for (int k = 0; k <= sides; ++k) {
      float b = TAU * static_cast<float>(k) / static_cast<float>(sides);
      glm::vec3 n = out * std::cos(b) + glm::vec3(0, std::sin(b), 0);
      vertex(m, out * radius + n * tube, n,
             {static_cast<float>(s) / static_cast<float>(segments), static_cast<float>(k) / static_cast<float>(sides)});
    }
  }
  auto stride = static_cast<std::uint32_t>(sides + 1);
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s)
    for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(sides); ++k) {
      std::uint32_t a = s * stride + k;
      quad(m, a, a + stride, a + stride + 1, a + 1);
    }
  return m;
}

MeshData skinnedCapsuleMesh(float radius, float height, int segments) {
  MeshData m;
  float bottom = radius, top = std::max(radius, height - radius);
  // Extra rings along the straight part keep the bend round.
  std::vector<Profile> rows;
  auto caps = capsuleProfile(radius, bottom, top, std::max(2, segments / 4));
  std::size_t half = caps.size() / 2;
  rows.insert(rows.end(), caps.begin(), caps.begin() + static_cast<long>(half));
  constexpr int STRAIGHT_ROWS = 8;
  for (int i = 1; i < STRAIGHT_ROWS; ++i)
    rows.push_back({radius, bottom + (top - bottom) * static_cast<float>(i) / STRAIGHT_ROWS, 1, 0});
  rows.insert(rows.end(), caps.begin() + static_cast<long>(half), caps.end());
  lathe(m, rows, segments);

  float middle = height * 0.5f, blend = height * 0.2f;
  for (const auto& p : m.positions) {
    float w1 = glm::clamp((p.y - (middle - blend)) / (2 * blend), 0.0f, 1.0f);
    w1 = w1 * w1 * (3 - 2 * w1);
    m.boneIndices.push_back({0, 1, 0, 0});
    m.boneWeights.emplace_back(1 - w1, w1, 0, 0);
  }
  m.bindPoses = {glm::mat4(1), glm::translate(glm::mat4(1), glm::vec3(0, -middle, 0))};
  return m;
}

}  // namespace engine
