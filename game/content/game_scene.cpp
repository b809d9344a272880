#include "game/content/game_scene.h"

#include "engine/render/render.h"
#include "game/content/impact_effects.h"
#include "game/feedback/game_feedback.h"
#include "game/flow/game_controller.h"
#include "game/flow/loader.h"
#include "game/sound/game_sounds.h"

namespace Quorral::content {

namespace {

CameraController* cameraRig(engine::Scene& scene) {
  engine::Node* rig = scene.createNode("CameraController");
  auto* controller = rig->addComponent<CameraController>();
  engine::Node* cam = scene.createNode("Main Camera", rig);
  auto* camera = cam->addComponent<engine::Camera>();
  camera->isMain = true;
  controller->camera = camera;
  controller->tempCameraTransform = scene.createNode("CameraTarget", rig);
  return controller;
}

// Shells burst at a round of spots instead of at one point: the emitter hops to the next spot after
// each burst (sparks, once out, stay where they burst).
class FireworksShells : public engine::Component {
public:
  engine::Ref<engine::ParticleSystem> fireworks;
  std::vector<glm::vec3> spots;  // local positions under the emitter's parent

  void update() override {
    engine::ParticleSystem* fx = fireworks.get();
    if (!fx || spots.empty()) return;
    const std::size_t alive = fx->particles().size();
    if (alive > seen) {
      next = (next + 1) % spots.size();
      fx->node().setLocalPosition(spots[next]);
    }
    seen = alive;
  }

private:
  std::size_t seen = 0, next = 0;
};

// Fireworks hang in front of the camera, so they burst around the victory window whatever the finish
// view looks at: above it, beside its title and below its button (metres at 16 m from the camera).
engine::ParticleSystem* fireworks(engine::Scene& scene, CameraController& camera, const engine::ParticleSettings& settings) {
  static const std::vector<glm::vec3> spots{{-3.4f, 6.6f, -16}, {3.6f, 5.4f, -16}, {0.3f, 8.0f, -16},
                                            {-3.2f, -6.2f, -16}, {3.4f, -5.4f, -16}, {-0.6f, 6.2f, -16}};
  engine::Node* fx = scene.createNode("Fireworks", &camera.Camera()->node());
  fx->setLocalPosition(spots.front());
  auto* system = fx->addComponent<engine::ParticleSystem>(settings);
  auto* shells = fx->addComponent<FireworksShells>();
  shells->fireworks = system;
  shells->spots = spots;
  fx->setActive(false);
  return system;
}

}  // namespace

void buildBootScene(engine::Scene& scene) { scene.createNode("Loader")->addComponent<Loader>(); }

void addGameSounds(engine::Scene& scene) { scene.createNode("Sounds")->addComponent<GameSounds>(); }

GameFeedback* addGameFeedback(engine::Scene& scene, const FeedbackTuning& tuning) {
  engine::Node* node = scene.createNode("Feedback");
  auto* feedback = node->addComponent<GameFeedback>();
  feedback->tuning = tuning;
  feedback->kick = node->addComponent<CameraKick>();
  return feedback;
}

void keepTimeManager(engine::Scene& scene) {
  if (TimeManager::Instance()) return;
  engine::Node* time = scene.createNode("TimeManager");
  time->addComponent<TimeManager>()->forcedSlowdownFactor = HELD_SLOWDOWN;
  scene.keepAcrossLoads(time);
}

MainController* buildGameScene(engine::Scene& scene, std::vector<engine::NodeTemplate> levels,
                               const GameSceneSettings& settings) {
  addGameSounds(scene);
  GameFeedback* feedback = addGameFeedback(scene, settings.feedback);
  scene.createNode("Impact Effects")->addComponent<ImpactEffects>(settings.dust, settings.sparks);
  keepTimeManager(scene);  // each level brings its own sun and sky
  CameraController* camera = cameraRig(scene);

  auto* manager = scene.createNode("LevelManager")->addComponent<LevelManager>();
  manager->levels = std::move(levels);
  manager->levelParent = scene.createNode("Levels");
  manager->debug = settings.debug;
  manager->debugLevel = settings.debugLevel;

  auto* controller = scene.createNode("MainController")->addComponent<MainController>();
  controller->sceneUI = buildGameScreen(scene, settings.timing, settings.hud);
  feedback->flash = lossFlashOf(*controller->sceneUI);
  controller->levelManager = manager;
  controller->cameraController = camera;
  controller->fireworksParticleSystem = fireworks(scene, *camera, settings.fireworks);
  return controller;
}

}  // namespace Quorral::content
