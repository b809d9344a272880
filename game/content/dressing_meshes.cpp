#include "game/content/dressing_meshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <glm/gtc/constants.hpp>

namespace Quorral::content {

namespace {

constexpr float TAU = glm::two_pi<float>();

// A small seeded source of its own: a theme's shapes never draw on the game's random numbers.
class Jitter {
public:
  explicit Jitter(std::uint32_t seed) : state_(seed * 2654435761u + 0x9e3779b9u) {}
  float next() {  // 0..1
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ & 0xffffff) / static_cast<float>(0xffffff);
  }
  float between(float a, float b) { return a + (b - a) * next(); }

private:
  std::uint32_t state_;
};

// Flat-faceted triangles, each with its own three vertices, normal and colour, wound to face away
// from the middle of the part they belong to.
class Facets {
public:
  explicit Facets(engine::MeshData& m) : m_(m) {}

  void tri(glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec4& colour, const glm::vec3& inside) {
    glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    if (len < 1e-9f) return;
    n /= len;
    if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0) {
      std::swap(b, c);
      n = -n;
    }
    for (const glm::vec3& p : {a, b, c}) {
      m_.indices.push_back(static_cast<std::uint32_t>(m_.positions.size()));
      m_.positions.push_back(p);
      m_.normals.push_back(n);
      m_.colours.push_back(colour);
    }
  }
  void quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d, const glm::vec4& colour,
            const glm::vec3& inside) {
    tri(a, b, c, colour, inside);
    tri(a, c, d, colour, inside);
  }

  // A frustum (a cone when r1 is 0) standing on `base` along +Y, `sides` facets round, turned `twist` radians.
  void frustum(const glm::vec3& base, float r0, float r1, float h, int sides, const glm::vec4& colour, float twist = 0,
               bool capTop = true) {
    const glm::vec3 inside = base + glm::vec3(0, h * 0.5f, 0), top = base + glm::vec3(0, h, 0);
    for (int i = 0; i < sides; ++i) {
      const float a0 = twist + TAU * static_cast<float>(i) / static_cast<float>(sides);
      const float a1 = twist + TAU * static_cast<float>(i + 1) / static_cast<float>(sides);
      const glm::vec3 d0(std::sin(a0), 0, std::cos(a0)), d1(std::sin(a1), 0, std::cos(a1));
      const glm::vec3 b0 = base + d0 * r0, b1 = base + d1 * r0;
      if (r1 > 1e-4f) {
        quad(b0, b1, top + d1 * r1, top + d0 * r1, colour, inside);
        if (capTop) tri(top, top + d0 * r1, top + d1 * r1, colour, inside - glm::vec3(0, h, 0));
      } else {
        tri(b0, b1, top, colour, inside);
      }
    }
  }

  void box(const glm::vec3& centre, const glm::vec3& size, const glm::vec4& colour, float yaw = 0) {
    const glm::vec3 h = size * 0.5f;
    const float c = std::cos(yaw), s = std::sin(yaw);
    auto at = [&](float x, float y, float z) { return centre + glm::vec3(x * c + z * s, y, -x * s + z * c); };
    std::array<glm::vec3, 8> p;
    for (int i = 0; i < 8; ++i) p[static_cast<std::size_t>(i)] = at(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces) quad(p[f[0]], p[f[1]], p[f[2]], p[f[3]], colour, centre);
  }

  // A rough ball: an icosahedron, each corner pushed in or out by up to `rough` of the radius, its
  // height squashed by `squash`.
  void blob(const glm::vec3& centre, float radius, const glm::vec4& colour, Jitter& jitter, float rough = 0.15f,
            float squash = 1) {
    const float t = (1 + std::sqrt(5.0f)) / 2;
    std::array<glm::vec3, 12> v = {glm::vec3(-1, t, 0), {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                                   {0, -1, -t},         {0, 1, -t}, {t, 0, -1}, {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    for (glm::vec3& p : v) {
      p = glm::normalize(p) * radius * (1 + rough * (jitter.next() * 2 - 1));
      p.y *= squash;
      p += centre;
    }
    static constexpr int faces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                                         {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                                         {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    for (const auto& f : faces) tri(v[static_cast<std::size_t>(f[0])], v[static_cast<std::size_t>(f[1])], v[static_cast<std::size_t>(f[2])], colour, centre);
  }

  // A triangular roof over a box of `size`: two slopes rising `rise` above its top and the two gables.
  void roof(const glm::vec3& top, const glm::vec3& size, float rise, const glm::vec4& colour, const glm::vec4& gable) {
    const float x = size.x * 0.5f + 0.15f, z = size.z * 0.5f + 0.2f;
    const glm::vec3 ridge0 = top + glm::vec3(0, rise, -z), ridge1 = top + glm::vec3(0, rise, z);
    const glm::vec3 inside = top + glm::vec3(0, rise * 0.3f, 0);
    quad(top + glm::vec3(-x, 0, -z), top + glm::vec3(-x, 0, z), ridge1, ridge0, colour, inside);
    quad(top + glm::vec3(x, 0, -z), top + glm::vec3(x, 0, z), ridge1, ridge0, colour, inside);
    const float gx = size.x * 0.5f, gz = size.z * 0.5f;
    tri(top + glm::vec3(-gx, 0, gz), top + glm::vec3(gx, 0, gz), top + glm::vec3(0, rise, gz), gable, inside);
    tri(top + glm::vec3(-gx, 0, -gz), top + glm::vec3(gx, 0, -gz), top + glm::vec3(0, rise, -gz), gable, inside);
  }

private:
  engine::MeshData& m_;
};

struct Palette {
  const std::vector<DressingPart>& parts;
  const std::map<std::string, glm::vec4>& given;
  glm::vec4 operator[](const char* part) const {
    if (auto it = given.find(part); it != given.end()) return it->second;
    for (const DressingPart& p : parts)
      if (p.name == part) return p.colour;
    return glm::vec4(1, 0, 1, 0);
  }
};

float build(DressingKind kind, Facets& f, const Palette& c, Jitter& j) {
  using glm::vec3;
  switch (kind) {
    case DressingKind::Pine:
      f.frustum({0, 0, 0}, 0.16f, 0.1f, 1.0f, 5, c["trunk"]);
      f.frustum({0, 0.7f, 0}, 1.1f, 0, 1.6f, 7, c["needles"], 0.2f);
      f.frustum({0, 1.55f, 0}, 0.85f, 0, 1.4f, 7, c["needles"], 0.6f);
      f.frustum({0, 2.35f, 0}, 0.55f, 0, 1.25f, 6, c["tips"], 1.0f);
      return 1.1f;
    case DressingKind::Tree:
      f.frustum({0, 0, 0}, 0.2f, 0.13f, 1.7f, 6, c["trunk"]);
      f.blob({0, 2.5f, 0}, 1.35f, c["leaves"], j, 0.18f, 0.9f);
      f.blob({0.75f, 2.1f, 0.3f}, 0.85f, c["leaves"], j, 0.2f);
      f.blob({-0.6f, 2.2f, -0.4f}, 0.8f, c["leaves"], j, 0.2f);
      return 1.7f;
    case DressingKind::Bush:
      f.blob({0, 0.45f, 0}, 0.62f, c["leaves"], j, 0.2f, 0.8f);
      f.blob({0.5f, 0.35f, 0.2f}, 0.45f, c["leaves"], j, 0.2f, 0.8f);
      f.blob({-0.4f, 0.32f, -0.25f}, 0.42f, c["leaves"], j, 0.2f, 0.8f);
      return 1.0f;
    case DressingKind::Rock:
      f.blob({0, 0.35f, 0}, 1.0f, c["stone"], j, 0.3f, 0.7f);
      return 1.1f;
    case DressingKind::Boulders:
      f.blob({0, 0.45f, 0}, 1.1f, c["stone"], j, 0.3f, 0.75f);
      f.blob({1.3f, 0.25f, 0.5f}, 0.6f, c["stone"], j, 0.3f, 0.8f);
      f.blob({-0.9f, 0.2f, 0.9f}, 0.45f, c["stone"], j, 0.3f, 0.8f);
      return 1.9f;
    case DressingKind::Cactus:
      f.frustum({0, 0, 0}, 0.3f, 0.26f, 2.7f, 8, c["skin"]);
      f.blob({0, 2.7f, 0}, 0.27f, c["skin"], j, 0.05f, 0.8f);
      f.box({0.45f, 1.25f, 0}, {0.6f, 0.3f, 0.3f}, c["skin"]);
      f.frustum({0.7f, 1.1f, 0}, 0.17f, 0.15f, 1.0f, 6, c["skin"]);
      f.box({-0.4f, 1.7f, 0}, {0.5f, 0.26f, 0.26f}, c["skin"]);
      f.frustum({-0.62f, 1.55f, 0}, 0.15f, 0.13f, 0.8f, 6, c["skin"]);
      f.blob({0, 2.95f, 0}, 0.12f, c["flower"], j, 0.1f);
      return 0.9f;
    case DressingKind::Mesa: {
      float y = 0, r = 4.2f;
      for (int i = 0; i < 5; ++i) {
        const float h = i == 4 ? 1.0f : 1.6f;
        f.frustum({0, y, 0}, r, r - 0.3f, h, 9, i % 2 ? c["bands"] : c["rock"], 0.35f * static_cast<float>(i), i == 4);
        y += h;
        r -= 0.3f;
      }
      return 4.3f;
    }
    case DressingKind::Hill:
      f.blob({0, -4, 0}, 30, c["grass"], j, 0.12f, 0.4f);
      return 30;
    case DressingKind::Mountain:
      f.frustum({0, 0, 0}, 40, 14, 30, 9, c["rock"], j.between(0, 1));
      f.frustum({0, 30, 0}, 14, 0, 17, 9, c["snow"], j.between(0, 1));
      return 40;
    case DressingKind::House:
      f.box({0, 1.4f, 0}, {3.6f, 2.8f, 3.2f}, c["walls"]);
      f.roof({0, 2.8f, 0}, {3.6f, 2.8f, 3.2f}, 1.5f, c["roof"], c["walls"]);
      f.box({0, 0.9f, 1.62f}, {0.8f, 1.8f, 0.08f}, c["door"]);
      f.box({-1.1f, 1.7f, 1.62f}, {0.7f, 0.6f, 0.06f}, c["windows"]);
      f.box({1.1f, 1.7f, 1.62f}, {0.7f, 0.6f, 0.06f}, c["windows"]);
      return 2.6f;
    case DressingKind::Shed:
      f.box({0, 2.0f, 0}, {5, 4, 8}, c["walls"]);
      f.roof({0, 4.0f, 0}, {5, 4, 8}, 1.0f, c["roof"], c["walls"]);
      f.box({0, 1.4f, 4.02f}, {2.4f, 2.8f, 0.08f}, c["door"]);
      for (float z : {-2.5f, 0.0f, 2.5f}) f.box({2.52f, 2.6f, z}, {0.06f, 0.8f, 1.2f}, c["windows"]);
      return 4.8f;
    case DressingKind::Fence:
      for (float x : {-2.0f, 0.0f, 2.0f}) f.box({x, 0.55f, 0}, {0.16f, 1.1f, 0.16f}, c["wood"]);
      for (float y : {0.45f, 0.85f}) f.box({0, y, 0}, {4.2f, 0.12f, 0.07f}, c["wood"]);
      return 2.1f;
    case DressingKind::Crates:
      for (const auto& [at, s] : {std::pair{vec3(0, 0.45f, 0), 0.9f}, {vec3(0.95f, 0.4f, 0.1f), 0.8f}, {vec3(0.4f, 1.3f, 0.05f), 0.8f}}) {
        f.box(at, vec3(s), c["wood"]);
        f.box(at, vec3(s + 0.04f, 0.12f, s + 0.04f), c["bands"]);
      }
      return 1.3f;
    case DressingKind::Boat: {
      // The hull narrows to its keel and its bow.
      const vec3 inside(0, 0.3f, 0);
      const float w = 1.1f, k = 0.45f, l = 2.6f, bow = 3.6f, h = 0.9f;
      const vec3 deck[5] = {{-w, h, -l}, {w, h, -l}, {w, h, l}, {0, h, bow}, {-w, h, l}};
      const vec3 keel[5] = {{-k, 0, -l + 0.2f}, {k, 0, -l + 0.2f}, {k, 0, l - 0.3f}, {0, 0.2f, bow - 0.3f}, {-k, 0, l - 0.3f}};
      for (int i = 0; i < 5; ++i) f.quad(deck[i], deck[(i + 1) % 5], keel[(i + 1) % 5], keel[i], c["hull"], inside);
      f.tri(keel[0], keel[1], keel[2], c["hull"], inside);
      f.tri(keel[0], keel[2], keel[4], c["hull"], inside);
      f.tri(keel[4], keel[2], keel[3], c["hull"], inside);
      f.tri(deck[0], deck[1], deck[2], c["deck"], inside);
      f.tri(deck[0], deck[2], deck[4], c["deck"], inside);
      f.tri(deck[4], deck[2], deck[3], c["deck"], inside);
      f.box({0, h + 0.02f, 0}, {2 * w + 0.06f, 0.14f, 2 * l}, c["stripe"]);
      f.box({0, h + 0.55f, -0.8f}, {1.5f, 1.1f, 1.8f}, c["cabin"]);
      return 3.7f;
    }
    case DressingKind::Buoy:
      f.frustum({0, 0, 0}, 0.55f, 0.25f, 0.9f, 7, c["paint"]);
      f.frustum({0, 0.4f, 0}, 0.42f, 0.34f, 0.2f, 7, c["stripe"]);
      f.blob({0, 1.1f, 0}, 0.22f, c["stripe"], j, 0.05f);
      return 0.6f;
    case DressingKind::Piling:
      f.frustum({0, 0, 0}, 0.28f, 0.25f, 10, 6, c["wood"]);
      return 0.3f;
    case DressingKind::Lamp:
      f.frustum({0, 0, 0}, 0.09f, 0.07f, 3.4f, 5, c["post"]);
      f.box({0, 3.55f, 0}, {0.4f, 0.4f, 0.4f}, c["light"]);
      f.frustum({0, 3.75f, 0}, 0.32f, 0, 0.3f, 4, c["post"], 0.785f);
      return 0.4f;
    case DressingKind::IceShard:
      // A tall shard and a short one leaning on it.
      for (const auto& [at, r, h, sides] : {std::tuple{vec3(0), 0.9f, 3.2f, 5}, {vec3(0.8f, 0, 0.3f), 0.5f, 1.8f, 4}})
        f.frustum(at, r, 0, h, sides, c["ice"], j.between(0, 1));
      return 1.3f;
    case DressingKind::Snowman:
      f.blob({0, 0.5f, 0}, 0.55f, c["snow"], j, 0.05f);
      f.blob({0, 1.25f, 0}, 0.4f, c["snow"], j, 0.05f);
      f.blob({0, 1.8f, 0}, 0.28f, c["snow"], j, 0.05f);
      {
        // The nose points forward: a cone laid along +Z.
        const vec3 tip(0, 1.8f, 0.62f), inside(0, 1.8f, 0.3f);
        const vec3 ring[4] = {{0.06f, 1.8f, 0.25f}, {0, 1.86f, 0.25f}, {-0.06f, 1.8f, 0.25f}, {0, 1.74f, 0.25f}};
        for (int i = 0; i < 4; ++i) f.tri(ring[i], ring[(i + 1) % 4], tip, c["nose"], inside);
      }
      f.frustum({0, 2.02f, 0}, 0.22f, 0.2f, 0.3f, 6, c["coal"]);
      return 0.6f;
    case DressingKind::Flowers:
      for (int i = 0; i < 6; ++i) {
        const float a = TAU * static_cast<float>(i) / 6 + j.between(0, 0.6f), r = j.between(0.2f, 0.7f);
        const vec3 at(std::sin(a) * r, 0, std::cos(a) * r);
        f.frustum(at, 0.03f, 0.02f, 0.35f, 3, c["leaves"]);
        f.blob(at + vec3(0, 0.4f, 0), 0.12f, c["petals"], j, 0.1f);
      }
      return 0.8f;
  }
  return 1;
}

}  // namespace

const std::vector<std::pair<std::string_view, DressingKind>>& dressingKindNames() {
  static const std::vector<std::pair<std::string_view, DressingKind>> names = {
      {"pine", DressingKind::Pine},         {"tree", DressingKind::Tree},       {"bush", DressingKind::Bush},
      {"rock", DressingKind::Rock},         {"boulders", DressingKind::Boulders}, {"cactus", DressingKind::Cactus},
      {"mesa", DressingKind::Mesa},         {"mountain", DressingKind::Mountain}, {"hill", DressingKind::Hill},
      {"house", DressingKind::House},       {"shed", DressingKind::Shed},       {"fence", DressingKind::Fence},
      {"crates", DressingKind::Crates},     {"boat", DressingKind::Boat},       {"buoy", DressingKind::Buoy},
      {"piling", DressingKind::Piling},     {"lamp", DressingKind::Lamp},       {"ice-shard", DressingKind::IceShard},
      {"snowman", DressingKind::Snowman},   {"flowers", DressingKind::Flowers}};
  return names;
}

const std::vector<DressingPart>& dressingParts(DressingKind kind) {
  using P = std::vector<DressingPart>;
  static const std::map<DressingKind, P> parts = {
      {DressingKind::Pine, P{{"trunk", {0.42f, 0.28f, 0.18f, 0}}, {"needles", {0.2f, 0.45f, 0.28f, 0}}, {"tips", {0.24f, 0.5f, 0.3f, 0}}}},
      {DressingKind::Tree, P{{"trunk", {0.45f, 0.3f, 0.18f, 0}}, {"leaves", {0.36f, 0.62f, 0.28f, 0}}}},
      {DressingKind::Bush, P{{"leaves", {0.32f, 0.56f, 0.26f, 0}}}},
      {DressingKind::Rock, P{{"stone", {0.55f, 0.55f, 0.56f, 0}}}},
      {DressingKind::Boulders, P{{"stone", {0.55f, 0.55f, 0.56f, 0}}}},
      {DressingKind::Cactus, P{{"skin", {0.32f, 0.55f, 0.3f, 0}}, {"flower", {0.95f, 0.45f, 0.6f, 0}}}},
      {DressingKind::Mesa, P{{"rock", {0.74f, 0.4f, 0.26f, 0}}, {"bands", {0.84f, 0.55f, 0.34f, 0}}}},
      {DressingKind::Mountain, P{{"rock", {0.5f, 0.52f, 0.58f, 0}}, {"snow", {0.95f, 0.96f, 1.0f, 0}}}},
      {DressingKind::Hill, P{{"grass", {0.45f, 0.66f, 0.36f, 0}}}},
      {DressingKind::House, P{{"walls", {0.93f, 0.88f, 0.78f, 0}}, {"roof", {0.75f, 0.3f, 0.22f, 0}}, {"door", {0.42f, 0.27f, 0.16f, 0}},
                              {"windows", {0.45f, 0.6f, 0.75f, 0}}}},
      {DressingKind::Shed, P{{"walls", {0.62f, 0.36f, 0.28f, 0}}, {"roof", {0.4f, 0.42f, 0.46f, 0}}, {"door", {0.3f, 0.22f, 0.18f, 0}},
                             {"windows", {0.95f, 0.8f, 0.45f, 0}}}},
      {DressingKind::Fence, P{{"wood", {0.62f, 0.46f, 0.3f, 0}}}},
      {DressingKind::Crates, P{{"wood", {0.8f, 0.6f, 0.36f, 0}}, {"bands", {0.45f, 0.32f, 0.2f, 0}}}},
      {DressingKind::Boat, P{{"hull", {0.85f, 0.3f, 0.25f, 0}}, {"deck", {0.72f, 0.56f, 0.38f, 0}}, {"stripe", {0.95f, 0.95f, 0.92f, 0}},
                             {"cabin", {0.92f, 0.92f, 0.88f, 0}}}},
      {DressingKind::Buoy, P{{"paint", {0.92f, 0.3f, 0.2f, 0}}, {"stripe", {0.96f, 0.96f, 0.94f, 0}}}},
      {DressingKind::Piling, P{{"wood", {0.38f, 0.28f, 0.2f, 0}}}},
      {DressingKind::Lamp, P{{"post", {0.22f, 0.22f, 0.25f, 0}}, {"light", {1.0f, 0.85f, 0.5f, 0.9f}}}},
      {DressingKind::IceShard, P{{"ice", {0.75f, 0.88f, 0.98f, 0}}}},
      {DressingKind::Snowman, P{{"snow", {0.96f, 0.97f, 1.0f, 0}}, {"nose", {0.95f, 0.5f, 0.15f, 0}}, {"coal", {0.15f, 0.15f, 0.17f, 0}}}},
      {DressingKind::Flowers, P{{"leaves", {0.3f, 0.55f, 0.25f, 0}}, {"petals", {0.98f, 0.85f, 0.3f, 0}}}},
  };
  return parts.at(kind);
}

DressingShape dressingMesh(DressingKind kind, const std::map<std::string, glm::vec4>& colours, std::uint32_t seed) {
  DressingShape shape;
  Facets facets(shape.mesh);
  Jitter jitter(seed);
  shape.reach = build(kind, facets, Palette{dressingParts(kind), colours}, jitter);
  return shape;
}

engine::MeshData crateMesh(float size) {
  engine::MeshData m;
  Facets f(m);
  const glm::vec4 boards(1, 1, 1, 0), edges(0.6f, 0.6f, 0.6f, 0);
  const float h = size * 0.5f, e = size * 0.12f, out = size * 0.012f;  // the edges stand a little proud
  f.box(glm::vec3(0), glm::vec3(size), boards);
  for (int axis = 0; axis < 3; ++axis)
    for (float a : {-1.0f, 1.0f})
      for (float b : {-1.0f, 1.0f}) {
        glm::vec3 at(0), extent(e + out);
        at[(axis + 1) % 3] = a * (h - e * 0.5f + out * 0.5f);
        at[(axis + 2) % 3] = b * (h - e * 0.5f + out * 0.5f);
        extent[axis] = size + 2 * out;
        f.box(at, extent, edges);
      }
  f.box(glm::vec3(0), {size + out, e * 0.8f, size + out}, edges);
  return m;
}

engine::MeshData barrelMesh(float radius, float height) {
  engine::MeshData m;
  Facets f(m);
  constexpr int SIDES = 14;
  const glm::vec4 staves(1, 1, 1, 0), hoops(0.45f, 0.45f, 0.45f, 0);
  const float end = radius * 0.86f, h = height * 0.5f, hoop = height * 0.07f, proud = radius * 0.05f;
  f.frustum({0, -h, 0}, end, radius, h, SIDES, staves, 0, false);
  f.frustum({0, 0, 0}, radius, end, h, SIDES, staves);
  for (float y : {-0.78f, 0.78f}) {
    const float r = end + (radius - end) * (1 - std::abs(y)) + proud;
    f.frustum({0, y * h - hoop * 0.5f, 0}, r, r, hoop, SIDES, hoops, 0, false);
  }
  for (int i = 0; i < SIDES; ++i) {  // the bottom, for a barrel hurled end over end
    const float a0 = TAU * static_cast<float>(i) / SIDES, a1 = TAU * static_cast<float>(i + 1) / SIDES;
    f.tri({0, -h, 0}, {std::sin(a0) * end, -h, std::cos(a0) * end}, {std::sin(a1) * end, -h, std::cos(a1) * end}, staves,
          glm::vec3(0));
  }
  return m;
}

}  // namespace Quorral::content
