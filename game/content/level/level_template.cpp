#include "game/content/level/level_template.h"

#include "engine/render/render.h"
#include "game/content/level/level_kinds.h"
#include "game/content/level/level_overlay.h"
#include "game/content/scenery.h"
#include "game/camera/camera_controller.h"

namespace Quorral::content {

namespace {

void buildLevel(engine::Node& root, const std::shared_ptr<const LevelDescription>& level) {
  LevelBuild build{root.scene(), root, *level, {}};
  for (const LevelKind& kind : levelKinds())
    if (kind.build) kind.build(build);

  auto* overlay = root.addComponent<LevelOverlay>();
  overlay->level = level;
  for (const auto& [name, node] : build.named) overlay->objects[name] = node;
}

}  // namespace

const std::vector<LevelKind>& levelKinds() {
  static const std::vector<LevelKind> kinds{CAMERA_KIND,    SCENERY_KIND,   PIT_KIND,        PROP_KIND, IDLE_ENEMY_KIND,
                                            WAYPOINT_KIND,  CHARACTER_KIND, BONUS_GAME_KIND, PLAY_KIND};
  return kinds;
}

engine::NodeTemplate levelTemplate(std::shared_ptr<const LevelDescription> level) {
  return {"Level", [level = std::move(level)](engine::Node& root) { buildLevel(root, level); }};
}

engine::Node* buildLevelView(engine::Scene& scene, const LevelDescription& level) {
  engine::Node* cam = addCameraAndLight(scene, level.camera.position, level.camera.lookAt);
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
