// Props: loose crates and barrels the lasso can catch and hurl.
#include "engine/data/data.h"
#include "engine/render/debug_draw.h"
#include "game/content/level/level_kinds.h"
#include "game/content/level/level_reading.h"
#include "game/content/scenery.h"

namespace Quorral::content {

namespace {

void read(LevelReading& reading, engine::DataReader& r) {
  PropDescription p;
  p.name = reading.name(r, "prop");
  p.shape = r.enumeration<PropShape>("shape", {{"crate", PropShape::Crate}, {"barrel", PropShape::Barrel}}, engine::required)
                .value_or(PropShape::Crate);
  p.position = r.vec3("position", engine::required, POSITION_RANGE);
  p.yaw = r.number("yaw", 0, ANGLE_RANGE);
  reading.level.props.push_back(p);
}

void build(LevelBuild& b) {
  for (const auto& p : b.level.props) {
    PropKind kind = p.shape == PropShape::Crate ? PropKind::Crate : PropKind::Barrel;
    engine::Node* n = addProp(b.scene, p.name, kind, p.position, &b.root);
    n->setLocalEulerDegrees({0, p.yaw, 0});
    b.add(p.name, n);
  }
}

void overlay(LevelOverlayDraw& o) {
  for (const auto& p : o.level.props)
    if (engine::Node* n = o.find(p.name)) o.label(n->position() + glm::vec3(0, 0.9f, 0), p.name);
}

}  // namespace

const LevelKind PROP_KIND{.section = "props", .read = read, .build = build, .overlay = overlay,
                         .starters = R"([{"name": "Crate", "shape": "crate", "position": [0, 0, 0]},
                                        {"name": "Barrel", "shape": "barrel", "position": [0, 0, 0]}])"};

}  // namespace Quorral::content
