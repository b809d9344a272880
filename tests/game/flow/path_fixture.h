// A small level built in code for the gameplay handler and the level: a bare character (no figure,
// no lasso), a camera controller, waypoints along -Z, probe enemies that write down being armed and
// stopped, and a probe action. What the handler, the level and the character report is written down
// in order; distance reports go to their own list.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/camera/camera_controller.h"
#include "game/enemies/enemy.h"
#include "game/flow/gameplay_handler.h"
#include "game/flow/level.h"
#include "game/path/waypoint.h"
#include "game/player/character.h"

namespace Quorral::testing {

class ProbeEnemy : public Enemy {
public:
  ProbeEnemy() : Enemy(EnemyKind::Idle) {}
  std::vector<std::string>* log = nullptr;
  engine::Node* armedWith = nullptr;
  int stops = 0;
  void Setup(engine::Node* target) override {
    armedWith = target;
    if (log) log->push_back("armed " + node().name());
  }
  void Stop() override {
    ++stops;
    if (log) log->push_back("stopped " + node().name());
  }
};

class ProbeAction : public Action {
public:
  std::vector<std::string>* log = nullptr;
  void Enable() override { log->push_back("action on " + node().name()); }
  void Disable() override { log->push_back("action off " + node().name()); }
};

class PathTest : public ::testing::Test {
protected:
  static constexpr double FRAME = 1.0 / 60.0;

  PathTest() {
    root = scene().createNode("Level");
    level = root->addComponent<Level>();
    engine::Node* hero = scene().createNode("Character", root);
    character = hero->addComponent<Character>();
    character->runningSpeed = 10;
    character->walkingSpeed = 5;
    character->targetForEnemies = scene().createNode("TargetForEnemies", hero);
    character->targetForCamera = scene().createNode("TargetForCamera", hero);
    character->targetForCamera->setLocalPosition({0, 1, -4});
    handler = scene().createNode("GameplayHandler", root)->addComponent<GameplayHandler>();
    level->character = character;
    level->gameplayHandler = handler;

    engine::Node* rig = scene().createNode("CameraController");
    camera = rig->addComponent<CameraController>();
    camera->camera = scene().createNode("Main Camera", rig)->addComponent<engine::Camera>();
    camera->tempCameraTransform = scene().createNode("scratch", rig);
    camera->moveSpeed = camera->aheadRotationSpeed = camera->targetRotationSpeed = 4;

    subs.push_back(handler->OnLevelCompleted.listen([this] { log.push_back("completed"); }));
    subs.push_back(handler->OnHittingInBonusGame.listen([this](int c) { log.push_back("bonus " + std::to_string(c)); }));
    subs.push_back(handler->OnDistanceTraveled.listen([this](float c, float t) { distances.push_back({c, t}); }));
    subs.push_back(character->OnMovementFinished.listen([this] { log.push_back("arrived"); }));
    subs.push_back(character->OnJumpFinished.listen([this] { log.push_back("landed"); }));
  }

  Waypoint* addWaypoint(const glm::vec3& at, WaypointActionType type = WaypointActionType::Movement,
                        MovementType gait = MovementType::Runing) {
    engine::Node* n = scene().createNode("Waypoint " + std::to_string(level->waypoints->size()), root);
    n->setPosition(at);
    auto* w = n->addComponent<Waypoint>();
    w->actionType = type;
    w->movementType = gait;
    w->jumpHeight = 1;
    level->waypoints->push_back(w);
    return w;
  }
  ProbeEnemy* addEnemy(const std::string& name, const glm::vec3& at, Waypoint* encounter) {
    engine::Node* n = scene().createNode(name, root);
    n->setPosition(at);
    auto* e = n->addComponent<ProbeEnemy>();
    e->log = &log;
    if (encounter) encounter->targetEnemies.push_back(e);
    subs.push_back(e->OnKilled.listen([this, name](Enemy*) { log.push_back("killed " + name); }));
    return e;
  }
  ProbeAction* addAction(Waypoint* w) {
    auto* a = scene().createNode("Action " + w->node().name(), root)->addComponent<ProbeAction>();
    a->log = &log;
    w->action = a;
    return a;
  }

  // The level's first frame, its set-up with the camera and the start tap.
  void setUpAndStart() {
    frames(1);
    level->Setup(camera);
    camera->Active(true);
    level->StartLevel();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_.frame(FRAME);
  }
  template <class F>
  bool runUntil(F done, int limit = 600) {
    for (int i = 0; i < limit && !done(); ++i) frames(1);
    return done();
  }
  bool logHas(const std::string& what) const { return std::find(log.begin(), log.end(), what) != log.end(); }
  void press(engine::Key key) {
    engine_.system<engine::Input>().set(engine::keyPress(key));
    frames(1);
  }

  engine::Scene& scene() { return engine_.scene(); }

  engine::Engine engine_{3};
  engine::Engine::Running running{engine_};
  engine::Node* root = nullptr;
  Level* level = nullptr;
  Character* character = nullptr;
  GameplayHandler* handler = nullptr;
  CameraController* camera = nullptr;
  std::vector<std::string> log;
  std::vector<std::pair<float, float>> distances;
  std::vector<engine::Subscription> subs;
};

}  // namespace Quorral::testing
