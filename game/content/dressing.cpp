#include "game/content/dressing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Quorral::content {

namespace {

constexpr float POINT_CLEAR = 1.5f;       // metres round a waypoint, an enemy, a prop or a bomb
constexpr float HELICOPTER_CLEAR = 5;     // round a helicopter's rest and route
constexpr float THROW_CLEAR = 2.5f;       // round the bonus throw's line from the platform to the target
constexpr float FLOOR_UNDER_PITS = 0.5f;  // metres the floor lies under the deepest pit

// A source of its own, seeded by a place on the grid: the game's random numbers are never drawn.
class Hash {
public:
  explicit Hash(std::uint64_t seed) : state_(seed ^ 0x9e3779b97f4a7c15ull) {}
  float next() {  // 0..1, splitmix64
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
  }
  float between(float a, float b) { return a + (b - a) * next(); }

private:
  std::uint64_t state_;
};

std::uint64_t nameHash(const std::string& name) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
  return h;
}

const DressingPiece* pick(const std::vector<DressingPiece>& pieces, float roll) {
  float total = 0;
  for (const auto& p : pieces) total += p.weight;
  float at = roll * total;
  for (const auto& p : pieces) {
    if (at < p.weight) return &p;
    at -= p.weight;
  }
  return pieces.empty() ? nullptr : &pieces.back();
}

DressingPlacement placed(const DressingPiece& piece, glm::vec2 at, float floor, Hash& h) {
  DressingPlacement p;
  p.piece = &piece;
  p.position = {at.x, floor, at.y};
  p.yaw = h.between(0, 360);
  p.scale = h.between(piece.scale.x, piece.scale.y);
  p.shade = h.between(0.9f, 1.08f);
  return p;
}

}  // namespace

float PlayArea::clearance(const glm::vec2& p) const {
  float best = std::numeric_limits<float>::max();
  for (const glm::vec4& r : rects) {
    const glm::vec2 out = glm::max(glm::max(glm::vec2(r.x, r.y) - p, p - glm::vec2(r.z, r.w)), glm::vec2(0));
    best = std::min(best, glm::length(out));
  }
  for (const glm::vec3& d : discs) best = std::min(best, std::max(0.0f, glm::distance(p, glm::vec2(d)) - d.z));
  return best;
}

PlayArea playArea(const LevelDescription& level) {
  PlayArea a;
  auto rect = [&a](glm::vec2 lo, glm::vec2 hi) { a.rects.push_back({lo, hi}); };
  auto disc = [&a](const glm::vec3& p, float r) { a.discs.push_back({p.x, p.z, r}); };
  a.groundTop = std::numeric_limits<float>::max();
  for (const auto& s : level.scenery) {
    if (s.shape == SceneryShape::Box) {
      // The box turned by its yaw, as the rectangle around it.
      const float c = std::abs(std::cos(glm::radians(s.yaw))), n = std::abs(std::sin(glm::radians(s.yaw)));
      const glm::vec2 half(c * s.size.x + n * s.size.z, n * s.size.x + c * s.size.z);
      const glm::vec2 at(s.position.x, s.position.z);
      rect(at - half * 0.5f, at + half * 0.5f);
      a.groundTop = std::min(a.groundTop, s.position.y + s.size.y * 0.5f);
    } else {
      const float half = (s.shape == SceneryShape::Ramp ? s.width : s.thickness) * 0.5f + 0.5f;
      const glm::vec2 p(s.from.x, s.from.z), q(s.to.x, s.to.z);
      rect(glm::min(p, q) - half, glm::max(p, q) + half);
    }
  }
  if (a.groundTop == std::numeric_limits<float>::max()) a.groundTop = 0;
  a.lowest = a.groundTop;
  for (const auto& p : level.pits) {
    const glm::vec2 at(p.position.x, p.position.z);
    rect(at - p.size * 0.5f, at + p.size * 0.5f);
    a.lowest = std::min(a.lowest, p.position.y - p.depth);
  }
  for (const auto& w : level.waypoints) disc(w.position, POINT_CLEAR);
  for (const auto& e : level.enemies) disc(e.position, POINT_CLEAR);
  for (const auto& e : level.chasers) disc(e.position, POINT_CLEAR);
  for (const auto* list : {&level.gunners, &level.bosses})
    for (const auto& e : *list) disc(e.position, POINT_CLEAR);
  for (const auto& w : level.walkers) {
    if (w.position) disc(*w.position, POINT_CLEAR);
    for (const auto& p : w.path) disc(p.position, POINT_CLEAR);
  }
  for (const auto& p : level.props) disc(p.position, POINT_CLEAR);
  for (const auto& b : level.bombs) disc(b.position, POINT_CLEAR);
  for (const auto& h : level.helicopters) {
    disc(h.position, HELICOPTER_CLEAR);
    for (const auto& p : h.route) disc(p.position, HELICOPTER_CLEAR);
  }
  if (level.bonusGame) {
    const BonusGameDescription& b = *level.bonusGame;
    const glm::vec3 platform = level.waypoints.empty() ? b.platform : level.waypoints.back().position;
    disc(platform, b.platformSize + POINT_CLEAR);
    disc(b.enemy, POINT_CLEAR + 1);
    disc(b.target, b.targetRadius + POINT_CLEAR);
    const glm::vec3 along = b.target - platform;
    const int steps = std::max(1, static_cast<int>(glm::length(along) / THROW_CLEAR));
    for (int i = 1; i < steps; ++i) disc(platform + along * (static_cast<float>(i) / static_cast<float>(steps)), THROW_CLEAR);
  }
  a.bounds = glm::vec4(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
                       std::numeric_limits<float>::lowest());
  for (const glm::vec4& r : a.rects) a.bounds = {glm::min(glm::vec2(a.bounds), glm::vec2(r)), glm::max(glm::vec2(a.bounds.z, a.bounds.w), glm::vec2(r.z, r.w))};
  for (const glm::vec3& d : a.discs)
    a.bounds = {glm::min(glm::vec2(a.bounds), glm::vec2(d) - d.z), glm::max(glm::vec2(a.bounds.z, a.bounds.w), glm::vec2(d) + d.z)};
  if (a.empty()) a.bounds = glm::vec4(0);
  return a;
}

float floorHeight(const Theme& theme, const PlayArea& area) {
  return std::min(area.groundTop - theme.floorDepth, area.lowest - FLOOR_UNDER_PITS);
}

std::vector<DressingPlacement> placeDressing(const Theme& theme, const PlayArea& area, const std::string& levelName,
                                             float share) {
  std::vector<DressingPlacement> out;
  const ThemeDressing& d = theme.dressing;
  if (!theme.land || area.empty()) return out;
  const float floor = floorHeight(theme, area);
  const std::uint64_t seed = nameHash(levelName) ^ (static_cast<std::uint64_t>(d.seed) << 32);
  if (!d.pieces.empty()) {
    const glm::vec2 lo = glm::vec2(area.bounds) - d.reach, hi = glm::vec2(area.bounds.z, area.bounds.w) + d.reach;
    const glm::ivec2 cells = glm::max(glm::ivec2((hi - lo) / d.spacing), glm::ivec2(1));
    for (int i = 0; i < cells.x; ++i)
      for (int j = 0; j < cells.y; ++j) {
        Hash h(seed ^ (static_cast<std::uint64_t>(i) * 73856093ull) ^ (static_cast<std::uint64_t>(j) * 19349663ull << 20));
        const float keep = h.next();  // the same pieces stay at every share
        const DressingPiece* piece = pick(d.pieces, h.next());
        const glm::vec2 at = lo + (glm::vec2(i, j) + glm::vec2(h.between(0.1f, 0.9f), h.between(0.1f, 0.9f))) * d.spacing;
        DressingPlacement p = placed(*piece, at, floor, h);
        if (keep >= share || area.clearance(at) < d.margin + piece->radius * p.scale) continue;
        if (glm::distance(at, glm::clamp(at, lo + d.reach, hi - d.reach)) > d.reach) continue;  // rounded corners
        out.push_back(p);
      }
  }
  // The far shapes round the whole level, each at its own bearing, out from the play area's edge.
  Hash h(seed * 31 + 7);
  const glm::vec2 centre = (glm::vec2(area.bounds) + glm::vec2(area.bounds.z, area.bounds.w)) * 0.5f;
  const glm::vec2 half = (glm::vec2(area.bounds.z, area.bounds.w) - glm::vec2(area.bounds)) * 0.5f;
  for (int i = 0; i < d.backdropCount && !d.backdrop.empty(); ++i) {
    const float bearing = glm::radians((static_cast<float>(i) + h.between(0.15f, 0.85f)) * 360.0f / static_cast<float>(d.backdropCount));
    const glm::vec2 dir(std::sin(bearing), std::cos(bearing));
    const float edge = std::abs(dir.x) * half.x + std::abs(dir.y) * half.y;
    const DressingPiece* piece = pick(d.backdrop, h.next());
    out.push_back(placed(*piece, centre + dir * (edge + h.between(d.backdropNear, d.backdropFar)), floor, h));
  }
  return out;
}

}  // namespace Quorral::content
