#include "game/content/level/level_template.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/render/render.h"
#include "game/content/level/level_kinds.h"
#include "game/content/level/level_overlay.h"
#include "game/content/scenery.h"
#include "game/camera/camera_controller.h"

namespace Quorral::content {

namespace {

void buildLevel(engine::Node& root, const std::shared_ptr<const LevelDescription>& level, engine::Problems& problems) {
  LevelBuild build{root.scene(), root, *level, {}, {}};
  for (const LevelKind& kind : levelKinds())
    if (kind.build) kind.build(build);
  for (const auto& p : build.problems.list()) problems.add(p);

  auto* overlay = root.addComponent<LevelOverlay>();
  overlay->level = level;
  for (const auto& [name, node] : build.named) overlay->objects[name] = node;
}

// What a build gets wrong is a fault of this code, not of the level file: said on stderr, and in a
// test build the run stops there, so no test plays on past it.
void reportBuild(const engine::Problems& problems) {
  for (const auto& p : problems.list()) std::fprintf(stderr, "quorral: %s\n", p.text().c_str());
#ifdef QUORRAL_TEST_BUILD
  if (problems.any()) std::abort();
#endif
}

}  // namespace

void placeFacingStart(const LevelDescription& level, engine::Node& figure, const glm::vec3& position,
                      std::optional<float> yaw) {
  figure.setPosition(position);
  const glm::vec3 start = characterStart(level);
  if (yaw)
    figure.setLocalEulerDegrees({0, *yaw, 0});
  else if (glm::vec3 to(start.x, position.y, start.z); glm::length(to - position) > 1e-3f)
    figure.lookAt(to);
}

const std::vector<LevelKind>& levelKinds() {
  static const std::vector<LevelKind> kinds{LOOK_KIND,       CAMERA_KIND,     SCENERY_KIND,    PIT_KIND,       PROP_KIND,
                                            IDLE_ENEMY_KIND, WALKER_KIND,     CHASER_KIND,    GUNNER_KIND,
                                            BOSS_KIND,       BOMB_KIND,       HELICOPTER_KIND, WAYPOINT_KIND,
                                            CHARACTER_KIND,  BONUS_GAME_KIND, PLAY_KIND,      TUTORIAL_KIND,
                                            COLLIDER_KIND,   BOUNDS_KIND};
  return kinds;
}

std::vector<nlohmann::ordered_json> startersOf(const LevelKind& kind) {
  std::vector<nlohmann::ordered_json> out;
  if (kind.starters.empty()) return out;
  const auto& kinds = levelKinds();
  const auto first = std::find_if(kinds.begin(), kinds.end(), [&](const LevelKind& k) { return k.section == kind.section; });
  const bool named = !kind.kind.empty() && first != kinds.end() && first->kind != kind.kind;
  for (const auto& starter : nlohmann::ordered_json::parse(kind.starters)) {
    if (!named || !starter.is_object()) {
      out.push_back(starter);
      continue;
    }
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    if (starter.contains("name")) object["name"] = starter["name"];
    object["kind"] = std::string(kind.kind);
    for (const auto& [key, value] : starter.items())
      if (key != "name") object[key] = value;
    out.push_back(std::move(object));
  }
  return out;
}

engine::NodeTemplate levelTemplate(std::shared_ptr<const LevelDescription> level) {
  std::string name = level->name.empty() ? std::string("Level") : level->name;
  return {std::move(name), [level = std::move(level)](engine::Node& root) {
            engine::Problems problems;
            buildLevel(root, level, problems);
            reportBuild(problems);
          }};
}

void checkLevelBuild(const LevelDescription& level, engine::Problems& problems) {
  engine::Engine scratch;
  auto shared = std::make_shared<const LevelDescription>(level);
  buildLevel(*scratch.scene().createNode(level.name), shared, problems);
}

engine::Node* buildLevelView(engine::Scene& scene, const LevelDescription& level) {
  engine::Node* cam = addCamera(scene, level.camera.position, level.camera.lookAt);
  cam->getComponent<engine::Camera>()->fieldOfView = level.camera.fieldOfView;
  engine::Node* rig = scene.createNode("CameraController");
  cam->setParent(rig, true);
  auto* controller = rig->addComponent<CameraController>();
  controller->camera = cam->getComponent<engine::Camera>();
  controller->tempCameraTransform = scene.createNode("tempCameraTransform", rig);
  controller->Apply(level.camera.tuning);
  return cam;
}

}  // namespace Quorral::content
