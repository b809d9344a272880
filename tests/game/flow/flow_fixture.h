// The game controller and level manager on the real screen, with small stand-ins for the level, its
// character's lasso, the camera controller and the slow-motion singleton. Templates are named
// "level_01", "level_02", ...; each copy reports loaded on its first frame, like a level does.
#pragma once

#include <string>
#include <vector>

#include "game/flow/main_controller.h"
#include "game/content/data_folder.h"
#include "game/content/particle_effects.h"
#include "tests/game/ui/screen_fixture.h"

namespace flow_test {

inline engine::ParticleSettings shippedFireworks() {
  engine::Problems problems;
  auto fireworks = Quorral::content::loadParticleEffect(Quorral::content::dataPath("effects/fireworks.json"), problems);
  EXPECT_TRUE(fireworks) << problems.text();
  return fireworks.value_or(engine::ParticleSettings{});
}

struct StandInLasso : engine::Component {
  engine::Event<bool> OnRotating;
};

struct StandInCharacter : engine::Component {
  engine::Ref<StandInLasso> lasso;
  StandInLasso* Lasso() const { return lasso.get(); }
};

struct StandInCamera : engine::Component {
  bool active = false;
  bool throwing = false;
  int shakes = 0;
  void Active(bool value) { active = value; }
  void ThrowingMode(bool value) { throwing = value; }
  void Shake() { ++shakes; }
};

struct StandInLevel : engine::Component {
  engine::Event<> OnLevelLoaded;
  engine::Event<> OnLevelCompleted;
  engine::Event<> OnLevelLosing;
  engine::Event<int> OnCoinsAvailable;
  engine::Event<Quorral::LevelProgress> OnProgressUpdated;
  engine::Ref<StandInCharacter> character;
  int templateIndex = -1;
  int setups = 0;
  int starts = 0;
  StandInCamera* camera = nullptr;

  StandInCharacter* Character() const { return character.get(); }
  void Setup(StandInCamera* c) {
    ++setups;
    camera = c;
  }
  void StartLevel() { ++starts; }
  void start() override { OnLevelLoaded.raise(); }
};

struct StandInTime {
  int resumes = 0;
  void ResumeNormalTime() { ++resumes; }
  static StandInTime*& current() {
    static StandInTime* t = nullptr;
    return t;
  }
  static StandInTime* Instance() { return current(); }
};

using MainController = Quorral::BasicMainController<StandInLevel, StandInCamera, StandInTime>;
using LevelManager = Quorral::BasicLevelManager<StandInLevel>;

inline std::vector<engine::NodeTemplate> levelTemplates(int count) {
  std::vector<engine::NodeTemplate> out;
  for (int i = 0; i < count; ++i) {
    std::string name = "level_0" + std::to_string(i + 1);
    out.push_back({name, [i](engine::Node& root) {
                     auto* level = root.addComponent<StandInLevel>();
                     level->templateIndex = i;
                     engine::Node* hero = root.scene().createNode("Character", &root);
                     level->character = hero->addComponent<StandInCharacter>();
                     level->character->lasso = hero->addComponent<StandInLasso>();
                   }});
  }
  return out;
}

// The game scene: screen, level manager with `templates` levels, camera, fireworks, game controller.
struct FlowFixture : screen_test::ScreenFixture {
  StandInTime time;
  LevelManager* manager = nullptr;
  MainController* controller = nullptr;
  StandInCamera* camera = nullptr;
  engine::ParticleSystem* fireworks = nullptr;

  explicit FlowFixture(int templates = 3, Quorral::content::GameScreenTiming timing = {0, 0}, bool debug = false,
                       int debugLevel = 0)
      : ScreenFixture(timing) {
    StandInTime::current() = &time;
    engine::Scene& scene = engine.scene();
    engine::Node* levels = scene.createNode("Levels");
    levels->setPosition({0, 0, -5});
    manager = scene.createNode("LevelManager")->addComponent<LevelManager>();
    manager->levels = levelTemplates(templates);
    manager->levelParent = levels;
    manager->debug = debug;
    manager->debugLevel = debugLevel;
    camera = scene.createNode("CameraController")->addComponent<StandInCamera>();
    fireworks = scene.createNode("Fireworks")->addComponent<engine::ParticleSystem>(shippedFireworks());
    controller = scene.createNode("MainController")->addComponent<MainController>();
    controller->sceneUI = sceneUI;
    controller->levelManager = manager;
    controller->cameraController = camera;
    controller->fireworksParticleSystem = fireworks;
  }
  ~FlowFixture() override { StandInTime::current() = nullptr; }

  StandInLevel* level() { return manager->CurrentLevel(); }
  int levelCount() { return static_cast<int>(engine.scene().findAll<StandInLevel>().size()); }
  // Runs until the level manager has a loaded level (at most a second).
  void untilLoaded() {
    for (int i = 0; i < 60; ++i) {
      frame();
      if (level() && level()->started() && !manager->Loading()) return;
    }
    ADD_FAILURE() << "no level loaded within a second";
  }
  void win() {
    level()->OnLevelCompleted.raise();
    frame();
  }
  void lose() {
    level()->OnLevelLosing.raise();
    frame();
  }
};

}  // namespace flow_test
