#include "game/content/game_scene.h"

#include "engine/render/render.h"
#include "game/flow/game_controller.h"
#include "game/flow/loader.h"

namespace Quorral::content {

namespace {

CameraController* cameraRig(engine::Scene& scene, const GameCameraSettings& s) {
  engine::Node* rig = scene.createNode("CameraController");
  auto* controller = rig->addComponent<CameraController>();
  engine::Node* cam = scene.createNode("Main Camera", rig);
  auto* camera = cam->addComponent<engine::Camera>();
  camera->fieldOfView = s.fieldOfView;
  camera->isMain = true;
  controller->camera = camera;
  controller->tempCameraTransform = scene.createNode("CameraTarget", rig);
  controller->aheadOffset = s.aheadOffset;
  controller->targetOffset = s.targetOffset;
  controller->throwingOffset = s.throwingOffset;
  controller->finishPositionOffset = s.finishPositionOffset;
  controller->aheadRotationSpeed = s.aheadRotationSpeed;
  controller->targetRotationSpeed = s.targetRotationSpeed;
  controller->moveSpeed = s.moveSpeed;
  return controller;
}

// Fireworks hang in front of the camera, so they burst behind the victory window whatever the finish
// view looks at.
engine::ParticleSystem* fireworks(engine::Scene& scene, CameraController& camera) {
  engine::Node* fx = scene.createNode("Fireworks", &camera.Camera()->node());
  fx->setLocalPosition({0, 3.5f, -16});
  auto settings = engine::particlePresets::fireworks();
  settings.playOnStart = false;
  auto* system = fx->addComponent<engine::ParticleSystem>(settings);
  fx->setActive(false);
  return system;
}

void light(engine::Scene& scene) {
  engine::Node* sun = scene.createNode("Sun");
  sun->setLocalEulerDegrees({-55, 35, 0});
  sun->addComponent<engine::DirectionalLight>();
  scene.createNode("Environment")->addComponent<engine::Environment>();
}

}  // namespace

void buildBootScene(engine::Scene& scene) { scene.createNode("Loader")->addComponent<Loader>(); }

void keepTimeManager(engine::Scene& scene) {
  if (TimeManager::Instance()) return;
  engine::Node* time = scene.createNode("TimeManager");
  time->addComponent<TimeManager>();
  scene.keepAcrossLoads(time);
}

MainController* buildGameScene(engine::Scene& scene, std::vector<engine::NodeTemplate> levels,
                               const GameSceneSettings& settings) {
  keepTimeManager(scene);
  light(scene);
  CameraController* camera = cameraRig(scene, settings.camera);

  auto* manager = scene.createNode("LevelManager")->addComponent<LevelManager>();
  manager->levels = std::move(levels);
  manager->levelParent = scene.createNode("Levels");
  manager->debug = settings.debug;
  manager->debugLevel = settings.debugLevel;

  auto* controller = scene.createNode("MainController")->addComponent<MainController>();
  controller->sceneUI = buildGameScreen(scene, settings.timing);
  controller->levelManager = manager;
  controller->cameraController = camera;
  controller->fireworksParticleSystem = fireworks(scene, *camera);
  return controller;
}

}  // namespace Quorral::content
