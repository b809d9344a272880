// The level's bounds: the box around everything the level places (its ground to the edges, its pits
// to their floors, the bonus game's miss volume), MARGIN wider on every side and DROP deeper. A moving
// body that leaves it is removed as a pit removes it (Destroyer.OnRemoved of "World Bounds"). The
// overlay draws the box.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/debug_draw.h"
#include "game/content/level/level_kinds.h"
#include "game/player/destroyer.h"

namespace Quorral::content {

namespace {

constexpr const char* NODE = "World Bounds";
constexpr float MARGIN = 20;  // metres beyond the outermost object, sideways and upward
constexpr float DROP = 20;    // metres below the lowest
constexpr float PIT_FLOOR = 1;  // metres: a pit's floor is this thick under its depth
const glm::vec4 BOUNDS_COLOUR{0.6f, 0.6f, 1, 0.5f};

struct Extent {
  glm::vec3 lo{std::numeric_limits<float>::max()}, hi{std::numeric_limits<float>::lowest()};
  void add(const glm::vec3& p) { lo = glm::min(lo, p), hi = glm::max(hi, p); }
  void add(const glm::vec3& centre, const glm::vec3& half) { add(centre - half), add(centre + half); }
};

// Every piece of the level, with `placed` the positions of what was built from it.
Extent levelExtent(const LevelDescription& level, const std::map<std::string, engine::Node*>& placed) {
  Extent e;
  for (const auto& [name, node] : placed)
    if (node) e.add(node->position());
  for (const auto& s : level.scenery) {
    if (s.shape == SceneryShape::Box) {
      const float across = std::hypot(s.size.x, s.size.z) / 2;  // whatever the turn
      e.add(s.position, {across, s.size.y / 2, across});
    } else {
      const float reach = std::max({s.width, s.height, s.thickness});
      e.add(s.from, glm::vec3(reach)), e.add(s.to, glm::vec3(reach));
    }
  }
  for (const auto& p : level.pits) e.add(p.position - glm::vec3(0, p.depth + PIT_FLOOR, 0), {p.size.x / 2, 0, p.size.y / 2});
  if (level.bonusGame) e.add(level.bonusGame->target, level.bonusGame->missSize / 2.0f);
  return e;
}

void build(LevelBuild& b) {
  const Extent e = levelExtent(b.level, b.named);
  if (e.lo.x > e.hi.x) return;  // nothing placed: nothing to bound
  engine::Node* node = b.scene.createNode(NODE, &b.root);
  auto* bounds = node->addComponent<WorldBounds>();
  bounds->min = e.lo - glm::vec3(MARGIN, DROP, MARGIN);
  bounds->max = e.hi + glm::vec3(MARGIN);
  b.add(NODE, node);
}

void overlay(LevelOverlayDraw& o) {
  engine::Node* n = o.find(NODE);
  auto* bounds = n ? n->getComponent<WorldBounds>() : nullptr;
  if (!bounds) return;
  o.draw.wireCube((bounds->min + bounds->max) * 0.5f, bounds->max - bounds->min, BOUNDS_COLOUR);
}

}  // namespace

const LevelKind BOUNDS_KIND{.build = build, .overlay = overlay};

}  // namespace Quorral::content
