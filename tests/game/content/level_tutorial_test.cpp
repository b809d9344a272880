// The tutorial on a small level read from a file: the three hints come in order, each with its slow
// motion and narrowed view, the hand on the right object; the banned gunner aims but never fires, even
// after the tutorial has closed; the flag is stored at completion only, and a stored flag skips it all.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/store/store.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_system.h"
#include "game/base/progress_store.h"
#include "game/base/statistics.h"
#include "game/base/time_manager.h"
#include "game/camera/camera_controller.h"
#include "game/content/data_folder.h"
#include "game/content/game_scene.h"
#include "game/content/level/level_reader.h"
#include "game/content/level/level_template.h"
#include "game/content/physics_layers.h"
#include "game/enemies/static_enemy.h"
#include "game/flow/level.h"
#include "game/player/character.h"
#include "game/player/lasso.h"
#include "game/ui/tutorial_viewer.h"

namespace Quorral::content {
namespace {

using nlohmann::json;

constexpr float ORIGINAL_FOV = 62, TARGET_FOV = 48;

// Two enemies at the first stop (catch A, hurl it at B), the tutorial enemy C and a gunner at the second.
json tutorialLevel() {
  return json::parse(R"({
    "format": "quorral-level", "version": 1,
    "camera": { "position": [0, 14, 10], "lookAt": [0, 0, -6], "fieldOfView": 62 },
    "scenery": [ { "name": "Ground", "position": [0, -0.5, -5], "size": [30, 1, 40] } ],
    "enemies": [ { "name": "A", "position": [-1.5, 0, -4] },
                 { "name": "B", "position": [1.5, 0, -5.5] },
                 { "name": "C", "position": [0, 0, -10.5] } ],
    "waypoints": [ { "name": "Start", "position": [0, 0, 4], "targetEnemies": ["A", "B"] },
                   { "name": "Stop 1", "position": [0, 0, 0], "targetEnemies": ["C"] },
                   { "name": "Stop 2", "position": [0, 0, -6] },
                   { "name": "End", "position": [0, 0, -7] } ],
    "tutorial": { "firstTargetObject": "A", "secondTargetObject": "B", "enemy": "C",
                  "originalFOVDuration": 0.3, "targetFOV": 48, "targetFOVDuration": 0.1 }
  })");
}

std::shared_ptr<const LevelDescription> readTutorialLevel(const json& file, bool withGunner) {
  ArchetypeShelf archetypes;
  engine::Problems problems;
  auto level = readLevelText(file.dump(), "tutorial_test.json", archetypes, problems);
  EXPECT_TRUE(level) << problems.text();
  if (!level) return nullptr;
  if (withGunner) {
    // Gunners come from code here, so that the test stands on the tutorial alone.
    GunnerDescription gunner;
    gunner.name = "Gunner";
    gunner.position = {-3, 0, -11};
    level->gunners.push_back(gunner);
    level->waypoints[1].targetEnemies.push_back("Gunner");
    level->tutorial->staticEnemies = {"Gunner"};
  }
  return std::make_shared<const LevelDescription>(std::move(*level));
}

class TutorialLevel : public ::testing::Test {
protected:
  void play(std::shared_ptr<const LevelDescription> description) {
    engine::Problems problems;
    auto layers = loadPhysicsLayers(dataPath("physics_layers.json"), problems);
    ASSERT_TRUE(layers) << problems.text();
    applyPhysicsLayers(*layers, engine_->system<engine::PhysicsWorld>());
    keepTimeManager(engine_->scene());
    engine::Node* cam = buildLevelView(engine_->scene(), *description);
    camera = cam->getComponent<engine::Camera>();
    auto* controller = cam->getComponentInParent<CameraController>();
    engine::Node* root = levelTemplate(description).instantiate(engine_->scene());
    level = root->getComponent<Level>();
    frames(1);
    level->Setup(controller);
    controller->Active(true);
    level->StartLevel();
    tutorial = root->getComponentInChildren<TutorialViewer>();
    gunner = root->getComponentInChildren<StaticEnemy>();
    if (gunner) shots = gunner->OnShot.listen([this](engine::Node*, const glm::vec3&) { ++fired; });
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_->frame(1.0 / 60.0);
  }
  template <class F>
  bool runUntil(F done, int limit = 1200) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }
  float timeScale() { return engine_->time().timeScale; }
  float fov() { return camera->fieldOfView; }
  float panelAlpha() { return tutorial->container->alpha; }
  glm::vec2 pixelOf(const glm::vec3& world) {
    glm::vec3 p = camera->worldToScreenPoint(world);
    return {p.x, p.y};
  }
  glm::vec2 handPixel() {
    return engine_->system<engine::UiSystem>().toScreen(glm::vec2(tutorial->handContainer->position()));
  }
  engine::Node& enemy(const std::string& name) { return *engine_->scene().find(name); }
  // A tap on an enemy's chest.
  void tapOn(const std::string& name) {
    glm::vec2 at = pixelOf(enemy(name).position() + glm::vec3(0, 1, 0));
    engine_->system<engine::Input>().set(engine::pointerPress(at));
    frames(1);
    engine_->system<engine::Input>().set(engine::pointerRelease(at));
    frames(1);
    engine_->system<engine::Input>().set({});
  }

  // A fresh game on the same saved progress.
  void restart() {
    bound.reset();
    running.reset();
    engine_ = std::make_unique<engine::Engine>(7);
    running.emplace(*engine_);
    bound.emplace(*engine_, store);
  }

  engine::Store store;
  std::unique_ptr<engine::Engine> engine_ = std::make_unique<engine::Engine>(7);
  std::optional<engine::Engine::Running> running{std::in_place, *engine_};
  std::optional<ProgressStore> bound{std::in_place, *engine_, store};
  engine::Camera* camera = nullptr;
  Level* level = nullptr;
  TutorialViewer* tutorial = nullptr;
  StaticEnemy* gunner = nullptr;
  engine::Subscription shots;
  int fired = 0;
};

TEST_F(TutorialLevel, ShowsTheThreeHintsInOrderAndKeepsTheGunnerSilent) {
  play(readTutorialLevel(tutorialLevel(), true));
  ASSERT_NE(tutorial, nullptr);
  ASSERT_NE(gunner, nullptr);
  EXPECT_FLOAT_EQ(fov(), ORIGINAL_FOV);
  EXPECT_FLOAT_EQ(panelAlpha(), 0);
  EXPECT_TRUE(gunner->ShotsBanned());

  // Hint 1: within 5 m of A, time held slow, the view narrowed, the hand on A.
  ASSERT_TRUE(runUntil([&] { return tutorial->Begined(); }));
  EXPECT_LE(glm::distance(level->Character()->node().position(), enemy("A").position()), 5.0f);
  EXPECT_FLOAT_EQ(timeScale(), HELD_SLOWDOWN);
  frames(90);  // 1.5 real seconds: 0.3 s of game time, past both fades and the zoom
  EXPECT_FLOAT_EQ(fov(), TARGET_FOV);
  EXPECT_FLOAT_EQ(panelAlpha(), 1);
  EXPECT_LT(glm::distance(handPixel(), pixelOf(enemy("A").position())), 1.0f);

  // Hint 2: A swings overhead; still slow, the hand on B.
  ASSERT_TRUE(runUntil([&] { return level->Character()->node().position().z < 0.05f; }));
  tapOn("A");
  ASSERT_TRUE(runUntil([&] { return tutorial->FirstStepCompleted(); }));
  EXPECT_FALSE(tutorial->SecondStepCompleted());
  EXPECT_FLOAT_EQ(timeScale(), HELD_SLOWDOWN);
  frames(2);
  EXPECT_LT(glm::distance(handPixel(), pixelOf(enemy("B").position())), 1.0f);

  // The hurl: normal time again, the view widening back, the hint gone.
  tapOn("B");
  ASSERT_TRUE(runUntil([&] { return tutorial->SecondStepCompleted(); }, 300));
  EXPECT_FALSE(tutorial->Begined());
  EXPECT_FLOAT_EQ(timeScale(), 1);
  frames(30);
  EXPECT_FLOAT_EQ(fov(), ORIGINAL_FOV);
  EXPECT_FLOAT_EQ(panelAlpha(), 0);

  // Whatever the hurl did, B goes down so that the character moves on.
  if (auto* b = enemy("B").getComponent<Enemy>(); !b->Killed()) b->Kill();

  // Hint 3: near C, slow again, the hand on C; catching C closes the tutorial.
  ASSERT_TRUE(runUntil([&] { return tutorial->Begined(); }));
  EXPECT_LE(glm::distance(level->Character()->node().position(), enemy("C").position()), 5.0f);
  EXPECT_FLOAT_EQ(timeScale(), HELD_SLOWDOWN);
  frames(60);
  EXPECT_FLOAT_EQ(fov(), TARGET_FOV);
  EXPECT_LT(glm::distance(handPixel(), pixelOf(enemy("C").position())), 1.0f);
  ASSERT_TRUE(runUntil([&] { return level->Character()->node().position().z < -5.95f; }, 600));
  tapOn("C");
  ASSERT_TRUE(runUntil([&] { return !tutorial->node().activeSelf(); }, 600));
  EXPECT_EQ(level->CurrentState(), Level::State::Playing) << "closed by its enemy's death, not by the end";
  EXPECT_FLOAT_EQ(timeScale(), 1);
  frames(30);
  EXPECT_FLOAT_EQ(fov(), ORIGINAL_FOV);

  // The gunner has had six seconds armed with the character in sight, long after the tutorial closed.
  frames(360);
  EXPECT_EQ(fired, 0);
  EXPECT_FALSE(Statistics::TutorialViewed()) << "stored at completion only";
  gunner->Kill();
  ASSERT_TRUE(runUntil([&] { return level->CurrentState() == Level::State::Completed; }));
  EXPECT_TRUE(Statistics::TutorialViewed());
  EXPECT_EQ(fired, 0);
}

TEST_F(TutorialLevel, AStoredFlagSkipsTheTutorialFromTheFirstFrame) {
  Statistics::TutorialViewed(true);
  play(readTutorialLevel(tutorialLevel(), false));
  ASSERT_NE(tutorial, nullptr);
  EXPECT_FALSE(tutorial->node().activeSelf());
  for (int i = 0; i < 300 && !tutorial->Begined(); ++i) {
    frames(1);
    EXPECT_FLOAT_EQ(timeScale(), 1);
  }
  EXPECT_FALSE(tutorial->Begined());
  EXPECT_FLOAT_EQ(fov(), ORIGINAL_FOV);
}

// The first hint comes at 5 m from its target and not a centimetre further.
TEST_F(TutorialLevel, TheFirstHintComesAtFiveMetresExactly) {
  for (float distance : {5.0f, 5.01f}) {
    restart();
    json file = tutorialLevel();
    file["tutorial"]["firstTargetObject"] = {0, 0, 4 - distance};  // the character stands at the start, z = 4
    file["waypoints"][0].erase("targetEnemies");
    file["waypoints"][1].erase("targetEnemies");
    auto description = readTutorialLevel(file, false);
    ASSERT_NE(description, nullptr);
    keepTimeManager(engine_->scene());
    buildLevelView(engine_->scene(), *description);
    engine::Node* root = levelTemplate(description).instantiate(engine_->scene());
    frames(2);
    auto* viewer = root->getComponentInChildren<TutorialViewer>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->Begined(), distance <= 5.0f) << distance;
    EXPECT_FLOAT_EQ(engine_->time().timeScale, distance <= 5.0f ? HELD_SLOWDOWN : 1.0f) << distance;
  }
}

TEST_F(TutorialLevel, LosingDuringAHintLeavesTheFlagUnsetAndWinningSetsItEvenWithoutTheLastHint) {
  play(readTutorialLevel(tutorialLevel(), false));
  ASSERT_TRUE(runUntil([&] { return tutorial->Begined(); }));
  level->Character()->Kill();
  frames(10);
  EXPECT_EQ(level->CurrentState(), Level::State::Lost);
  EXPECT_FALSE(Statistics::TutorialViewed());
  EXPECT_FLOAT_EQ(timeScale(), 1) << "the loss plays at normal speed";
  EXPECT_FALSE(tutorial->node().activeSelf()) << "no hand over the losing window";

  restart();
  play(readTutorialLevel(tutorialLevel(), false));
  for (const char* name : {"A", "B", "C"}) enemy(name).getComponent<Enemy>()->Kill();
  ASSERT_TRUE(runUntil([&] { return level->CurrentState() == Level::State::Completed; }));
  EXPECT_FALSE(tutorial->SecondStepCompleted()) << "the later hints never came";
  EXPECT_TRUE(Statistics::TutorialViewed());
  EXPECT_FLOAT_EQ(timeScale(), 1);
  EXPECT_FALSE(tutorial->node().activeSelf()) << "no hint stays over the victory window";
}

}  // namespace
}  // namespace Quorral::content
