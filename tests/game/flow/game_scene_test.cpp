#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/base/statistics.h"
#include "game/content/character_archetype.h"
#include "game/content/character_template.h"
#include "game/content/data_folder.h"
#include "game/content/game_scene.h"
#include "game/content/scenery.h"
#include "game/flow/game_controller.h"
#include "game/flow/gameplay_handler.h"
#include "game/path/waypoint.h"
#include "tests/game/shipped_data.h"
#include "tests/game/ui/screen_fixture.h"

namespace {

using namespace Quorral;

// A level of ground, the hero and a straight path of `length` metres without enemies.
engine::NodeTemplate straightLevel(const std::string& name, float length, std::shared_ptr<content::CharacterArchetype> hero) {
  return {name, [length, hero](engine::Node& root) {
            engine::Scene& scene = root.scene();
            auto* level = root.addComponent<Level>();
            content::addStaticBox(scene, "Ground", {0, -0.5f, -length / 2}, {8, 1, length + 8}, glm::vec4(0.5f, 0.8f, 0.4f, 1),
                                  &root);
            level->character = buildCharacter(root, *hero);
            level->gameplayHandler = scene.createNode("GameplayHandler", &root)->addComponent<GameplayHandler>();
            for (float z : {0.0f, -length}) {
              engine::Node* n = scene.createNode("Waypoint " + std::to_string(level->waypoints->size()), &root);
              n->setLocalPosition({0, 0, z});
              level->waypoints->push_back(n->addComponent<Waypoint>());
            }
          }};
}

// The boot scene loading the game scene with two such levels, named level_01 and level_02.
struct GameScene : screen_test::ScreenFixture {
  GameScene() : ScreenFixture() {
    engine::Problems problems;
    auto hero = Quorral::testing::shippedHero(problems);
    EXPECT_TRUE(hero) << problems.text();
    auto shared = std::make_shared<content::CharacterArchetype>(*hero);
    // The fixture's own screen stands in for nothing here: the game scene builds its own.
    engine.registerScene(0, content::buildBootScene);
    engine.registerScene(1, [shared](engine::Scene& s) {
      content::buildGameScene(s, {straightLevel("level_01", 6, shared), straightLevel("level_02", 8, shared)});
    });
    engine.loadSceneNow(0);
    sceneUI = nullptr;
  }
  SceneUI& screen() { return *engine.scene().findAll<SceneUI>().at(0); }
  LevelManager& manager() { return *engine.scene().findAll<LevelManager>().at(0); }
  Level* level() { return manager().CurrentLevel(); }
  void untilLoaded() {
    for (int i = 0; i < 60; ++i) {
      frame();
      if (level() && level()->started() && !manager().Loading() && screen().GameWindow()->IsShown()) return;
    }
    ADD_FAILURE() << "no level loaded within a second";
  }
  void key(engine::Key k) { frame(engine::keyPress(k)); }
  bool shown(const char* window) {
    auto* w = element(window).getComponent<CanvasGroupBased>();
    return w && w->IsShown() && w->canvasGroup->alpha == 1.0f;
  }
  struct Stored {
    int level, index, coins;
    friend bool operator==(const Stored&, const Stored&) = default;
  };
  Stored stored() { return {Statistics::Level(), Statistics::CurrentLevelNumber(), Statistics::Coins()}; }
};

void PrintTo(const GameScene::Stored& s, std::ostream* os) { *os << "{" << s.level << ", " << s.index << ", " << s.coins << "}"; }

TEST_F(GameScene, TheBootSceneLoadsTheGameAndEveryTurnShowsItsWindowAndStoresTheRightKeys) {
  frame();
  EXPECT_EQ(engine.scene().buildIndex(), 1);
  untilLoaded();
  EXPECT_NE(TimeManager::Instance(), nullptr);
  EXPECT_EQ(level()->node().name(), "level_01");
  EXPECT_TRUE(shown("GameWindow"));
  EXPECT_TRUE(shown("StartButton"));

  tap("StartButton");
  EXPECT_EQ(level()->CurrentState(), Level::State::Playing);
  key(engine::Key::Space);
  seconds(1.2);
  EXPECT_TRUE(shown("VictoryWindow"));
  EXPECT_FALSE(shown("GameWindow"));
  EXPECT_EQ(stored(), (Stored{2, 1, 0}));
  EXPECT_TRUE(engine.scene().find("Fireworks")->activeInHierarchy());
  tap("ContinueButton");
  untilLoaded();
  EXPECT_EQ(level()->node().name(), "level_02");
  EXPECT_FALSE(shown("VictoryWindow"));
  tap("StartButton");
  key(engine::Key::Backspace);
  seconds(1.2);
  EXPECT_TRUE(shown("LosingWindow"));
  EXPECT_EQ(stored(), (Stored{2, 1, 0}));

  tap("LosingWindow/RestartButton");
  untilLoaded();
  EXPECT_EQ(level()->node().name(), "level_02");
  EXPECT_EQ(engine.scene().findAll<Level>().size(), 1u);
  tap("StartButton");
  for (int i = 0; i < 600 && !shown("VictoryWindow"); ++i) frame();
  EXPECT_TRUE(shown("VictoryWindow")) << "the run to the end of the path wins the level";
  EXPECT_EQ(stored(), (Stored{3, 1, 0})) << "the last template won: a draw from the cycle";
  EXPECT_TRUE(Statistics::AllLevelsCompleted());
  // The fireworks burst where the camera looks, behind the victory window.
  auto* fx = engine.scene().find("Fireworks")->getComponent<engine::ParticleSystem>();
  engine::Camera* camera = engine::Camera::main(engine.scene());
  ASSERT_FALSE(fx->particles().empty());
  int inView = 0;
  for (const auto& p : fx->particles()) {
    const glm::vec3 s = camera->worldToScreenPoint(p.position);
    inView += s.z > 0 && s.x >= 0 && s.x <= 540 && s.y >= 0 && s.y <= 960;
  }
  EXPECT_GT(inView, static_cast<int>(fx->particles().size()) / 2);
}

TEST_F(GameScene, ThePressOnTheStartButtonNeverThrowsTheLasso) {
  untilLoaded();
  int throws = 0;
  auto sub = level()->Character()->Lasso()->OnThrowing.listen([&](bool v) { throws += v; });
  tap("StartButton");
  seconds(0.2);
  EXPECT_EQ(throws, 0);
  // The same spot once the button is hidden reaches the level.
  frame(engine::pointerTap(centreOf("StartButton")));
  seconds(0.1);
  EXPECT_EQ(throws, 1);
}

}  // namespace
