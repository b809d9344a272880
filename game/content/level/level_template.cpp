#include "game/content/level/level_template.h"

#include "engine/render/render.h"
#include "game/content/level/level_kinds.h"
#include "game/content/level/level_overlay.h"
#include "game/content/scenery.h"
#include "game/player/character.h"

namespace Quorral::content {

namespace {

// Switches the character on once it has started (its own start locks the lasso). The game's level
// takes this over when play begins with the start button.
class LevelStarter : public engine::Component {
public:
  engine::Ref<Character> character;
  void start() override {
    if (!character) return;
    character->Setup(engine::Camera::main(scene()));
    character->Enable(true);
  }
};

void buildLevel(engine::Node& root, const std::shared_ptr<const LevelDescription>& level) {
  LevelBuild build{root.scene(), root, *level, {}};
  for (const LevelKind& kind : levelKinds())
    if (kind.build) kind.build(build);

  auto* overlay = root.addComponent<LevelOverlay>();
  overlay->level = level;
  for (const auto& [name, node] : build.named) overlay->objects[name] = node;

  engine::Node* hero = build.find(level->character.name);
  root.addComponent<LevelStarter>()->character = hero ? hero->getComponent<Character>() : nullptr;
}

}  // namespace

const std::vector<LevelKind>& levelKinds() {
  static const std::vector<LevelKind> kinds{CAMERA_KIND,     SCENERY_KIND,  PIT_KIND,      PROP_KIND,
                                            IDLE_ENEMY_KIND, WAYPOINT_KIND, CHARACTER_KIND};
  return kinds;
}

engine::NodeTemplate levelTemplate(std::shared_ptr<const LevelDescription> level) {
  return {"Level", [level = std::move(level)](engine::Node& root) { buildLevel(root, level); }};
}

engine::Node* buildLevelView(engine::Scene& scene, const LevelDescription& level) {
  engine::Node* cam = addCameraAndLight(scene, level.camera.position, level.camera.lookAt);
  cam->getComponent<engine::Camera>()->fieldOfView = level.camera.tuning.fieldOfView;
  return cam;
}

}  // namespace Quorral::content
