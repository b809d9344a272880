// Pits: a shaft under an opening in the ground, its floor and four walls, and a removal volume 1 to
// 3 m above the floor that kills enemies and removes whatever falls in.
#include "engine/data/data.h"
#include "engine/render/debug_draw.h"
#include "game/content/level/level_kinds.h"
#include "game/content/level/level_reading.h"
#include "game/content/scenery.h"

namespace Quorral::content {

namespace {

constexpr float WALL = 0.2f;         // metres
constexpr float FLOOR = 1.0f;        // metres thick
constexpr float REMOVAL_GAP = 1.0f;  // metres between the floor and the removal volume
constexpr float REMOVAL_HEIGHT = 2.0f;
const glm::vec4 REMOVAL_COLOUR{1, 0.35f, 0.1f, 1};

glm::vec3 removalCentre(const PitDescription& p) {
  return p.position - glm::vec3(0, p.depth - REMOVAL_GAP - REMOVAL_HEIGHT / 2, 0);
}
glm::vec3 removalSize(const PitDescription& p) { return {p.size.x, REMOVAL_HEIGHT, p.size.y}; }

void read(LevelReading& reading, engine::DataReader& r) {
  PitDescription p;
  p.name = reading.name(r, "pit");
  p.position = r.vec3("position", engine::required, POSITION_RANGE);
  p.size = readVec2(r, "size", p.size, {0.5, 1000});
  p.depth = r.number("depth", p.depth, {REMOVAL_GAP + REMOVAL_HEIGHT + 1, 1000});
  p.colour = r.colour("colour", themeOf(reading.level).pits);
  reading.level.pits.push_back(p);
}

void build(LevelBuild& b) {
  for (const auto& p : b.level.pits) {
    const glm::vec3 c = p.position;
    const float hx = p.size.x / 2, hz = p.size.y / 2, wallY = c.y - p.depth / 2;
    auto box = [&](const std::string& suffix, glm::vec3 centre, glm::vec3 size) {
      addStaticBox(b.scene, p.name + " " + suffix, centre, size, p.colour, &b.root);
    };
    box("Floor", {c.x, c.y - p.depth - FLOOR / 2, c.z}, {p.size.x, FLOOR, p.size.y});
    box("Wall N", {c.x, wallY, c.z - hz + WALL / 2}, {p.size.x, p.depth, WALL});
    box("Wall S", {c.x, wallY, c.z + hz - WALL / 2}, {p.size.x, p.depth, WALL});
    box("Wall W", {c.x - hx + WALL / 2, wallY, c.z}, {WALL, p.depth, p.size.y});
    box("Wall E", {c.x + hx - WALL / 2, wallY, c.z}, {WALL, p.depth, p.size.y});
    b.add(p.name, addDestroyer(b.scene, p.name, removalCentre(p), removalSize(p), &b.root));
  }
}

void overlay(LevelOverlayDraw& o) {
  for (const auto& p : o.level.pits) {
    o.draw.wireCube(removalCentre(p), removalSize(p), REMOVAL_COLOUR);
    o.label(p.position, p.name, LevelOverlayDraw::SCENERY_COLOUR);
  }
}

}  // namespace

const LevelKind PIT_KIND{.section = "pits", .read = read, .build = build, .overlay = overlay,
                        .starters = R"([{"name": "Pit", "position": [0, 0, 0], "size": [4, 4]}])"};

}  // namespace Quorral::content
