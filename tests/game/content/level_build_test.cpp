// Levels built from a description made in code: each copy is a fresh tree wired within itself, and
// the overlay shows the path and names the objects.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/core.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/debug_draw.h"
#include "engine/store/store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/base/progress_store.h"
#include "game/content/level/level_overlay.h"
#include "game/content/level/level_template.h"
#include "game/enemies/idle_enemy.h"
#include "game/path/level_preview_in_scene.h"
#include "game/player/character.h"
#include "game/player/destroyer.h"
#include "tests/param_names.h"

namespace Quorral::content {
namespace {

using test_names::PrintTo;

std::shared_ptr<const LevelDescription> smallLevel() {
  LevelDescription d;
  d.file = "data/levels/small.json";
  d.name = "small";
  SceneryDescription ground;
  ground.name = "Ground";
  ground.position = {0, -0.5f, -10};
  ground.size = {12, 1, 30};
  SceneryDescription ramp;
  ramp.name = "Ramp";
  ramp.shape = SceneryShape::Ramp;
  ramp.from = {0, 0, -12};
  ramp.to = {0, 2, -16};
  d.scenery = {ground, ramp};
  PitDescription pit;
  pit.name = "Pit";
  pit.position = {4, 0, -6};
  d.pits = {pit};
  d.props = {{"Crate 1", PropShape::Crate, {2, 0, -4}, 0}};
  IdleEnemyDescription a, b;
  a.name = "Enemy 1";
  a.position = {-1.5f, 0, -8};
  b.name = "Enemy 2";
  b.position = {1.5f, 0, -8};
  b.yaw = 90;
  d.enemies = {a, b};
  WaypointDescription start, stop, jump, end;
  start.name = "Start";
  start.targetEnemies = {"Enemy 1", "Enemy 2"};
  stop.name = "Stop";
  stop.position = {0, 0, -6};
  jump.name = "Jump";
  jump.position = {0, 0, -10};
  jump.actionType = WaypointActionType::Jump;
  jump.jumpType = JumpType::FrontFlip;
  jump.jumpHeight = 1.5f;
  end.name = "End";
  end.position = {0, 2, -16};
  d.waypoints = {start, stop, jump, end};
  d.parabolaPointsCount = 4;
  return std::make_shared<const LevelDescription>(d);
}

class LevelBuildTest : public ::testing::Test {
protected:
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_.frame(1.0 / 60.0);
  }
  static std::vector<Waypoint*> path(engine::Node& level) { return level.getComponentsInChildren<Waypoint>(); }
  static engine::Node* child(engine::Node& level, const std::string& name) {
    for (auto& c : level.children())
      if (c->name() == name) return c.get();
    return nullptr;
  }

  engine::Store store;
  engine::Engine engine_{3};
  engine::Engine::Running running{engine_};
  Quorral::ProgressStore boundStore{engine_, store};
  engine::Scene& scene = engine_.scene();
  std::shared_ptr<const LevelDescription> level = smallLevel();
  engine::NodeTemplate levelCopy = levelTemplate(level);
};

TEST_F(LevelBuildTest, TwoCopiesAreIndependentTreesWiredWithinThemselves) {
  buildLevelView(scene, *level);
  engine::Node* first = levelCopy.instantiate(scene);
  engine::Node* second = levelCopy.instantiate(scene);
  frames(2);

  for (engine::Node* copy : {first, second}) {
    auto waypoints = path(*copy);
    ASSERT_EQ(waypoints.size(), 4u);
    EXPECT_EQ(waypoints[2]->ActionType(), WaypointActionType::Jump);
    EXPECT_EQ(waypoints[2]->JumpType(), JumpType::FrontFlip);
    EXPECT_FLOAT_EQ(waypoints[2]->JumpHeight(), 1.5f);
    ASSERT_EQ(waypoints[0]->TargetEnemies().size(), 2u);
    for (auto& target : waypoints[0]->TargetEnemies()) {
      ASSERT_TRUE(target.present());
      EXPECT_EQ(target->node().parent(), copy) << "a waypoint's enemies are its own copy's";
    }
    auto* hero = copy->getComponentInChildren<Character>();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->node().position(), glm::vec3(0));  // at the first waypoint
    EXPECT_NEAR(hero->node().forward().z, -1, 1e-4f);  // looking along the first leg
    for (const char* name : {"Ground", "Ramp", "Pit", "Pit Floor", "Pit Wall E", "Crate 1", "Enemy 2", "Path"})
      EXPECT_NE(child(*copy, name), nullptr) << name;
  }
  EXPECT_NE(path(*first)[0], path(*second)[0]);

  // Play on the first copy: kill an enemy, prune a list, move a prop; the second stays as authored.
  auto* enemy = child(*first, "Enemy 1")->getComponent<IdleEnemy>();
  enemy->Kill();
  path(*first)[0]->TargetEnemies().clear();
  child(*first, "Crate 1")->setPosition({9, 9, 9});
  frames(2);
  EXPECT_FALSE(child(*second, "Enemy 1")->getComponent<IdleEnemy>()->Killed());
  EXPECT_EQ(path(*second)[0]->TargetEnemies().size(), 2u);
  // (Both copies stand in one place, so their crates jostle a little.)
  EXPECT_LT(glm::length(child(*second, "Crate 1")->position() - glm::vec3(2, 0.4f, -4)), 0.5f);

  // A replay after the played copy is gone is the authored level again.
  scene.destroy(first);
  frames(1);
  engine::Node* third = levelCopy.instantiate(scene);
  frames(1);
  EXPECT_EQ(path(*third)[0]->TargetEnemies().size(), 2u);
  EXPECT_FALSE(child(*third, "Enemy 1")->getComponent<IdleEnemy>()->Killed());
}

TEST_F(LevelBuildTest, PlacesRampsOnTheirEdgesAndTurnsEnemiesTowardTheStart) {
  engine::Node* copy = levelCopy.instantiate(scene);
  frames(1);
  // The ramp's top face runs from its low edge to its high edge.
  engine::Node* ramp = child(*copy, "Ramp");
  glm::vec3 topMiddle = ramp->position() + ramp->up() * 0.25f;
  EXPECT_NEAR(topMiddle.y, 1, 1e-4f);
  EXPECT_NEAR(topMiddle.z, -14, 1e-4f);
  EXPECT_NEAR(glm::dot(ramp->forward(), glm::normalize(glm::vec3(0, 2, -4))), 1, 1e-4f);
  // Enemy 1 has no yaw: it looks at the start; Enemy 2 is turned 90 degrees (facing -X).
  glm::vec3 toStart = glm::normalize(glm::vec3(1.5f, 0, 8));
  EXPECT_NEAR(glm::dot(child(*copy, "Enemy 1")->forward(), toStart), 1, 1e-4f);
  EXPECT_NEAR(child(*copy, "Enemy 2")->forward().x, -1, 1e-4f);
  // The pit's removal volume sits 1 to 3 m above its floor.
  EXPECT_NEAR(child(*copy, "Pit")->position().y, -4, 1e-4f);
}

TEST_F(LevelBuildTest, TheOverlayDrawsThePathAndNamesTheObjectsOnlyWhileOn) {
  buildLevelView(scene, *level);
  engine::Node* copy = levelCopy.instantiate(scene);
  auto& dbg = engine_.system<engine::DebugDraw>();
  frames(2);
  auto* overlay = copy->getComponent<LevelOverlay>();
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(overlay->shownLabels().empty());

  dbg.setEnabled(true);
  frames(1);
  const auto& labels = overlay->shownLabels();
  for (const char* name : {"0 Start", "2 Jump", "3 End", "Enemy 1", "Crate 1", "Pit", "Character"})
    EXPECT_NE(std::find(labels.begin(), labels.end(), name), labels.end()) << name;
  ASSERT_NE(overlay->fileLabel(), nullptr) << "the overlay names the level file";
  EXPECT_EQ(overlay->fileLabel()->text, "small.json");
  EXPECT_TRUE(overlay->fileLabel()->node().activeInHierarchy());
  auto shapes = copy->getComponentInChildren<LevelPreviewInScene>()->Shapes();
  EXPECT_EQ(shapes.lines.size(), 2u);
  EXPECT_EQ(shapes.lines[0].color, LevelPreviewInScene::ENCOUNTER_COLOR);
  EXPECT_EQ(shapes.spheres.size(), 4u);
  EXPECT_GT(dbg.lines().size(), 2u);

  child(*copy, "Enemy 1")->getComponent<IdleEnemy>()->Kill();
  frames(1);
  EXPECT_NE(std::find(labels.begin(), labels.end(), "Enemy 1 (dead)"), labels.end());

  dbg.setEnabled(false);
  frames(1);
  EXPECT_FALSE(overlay->fileLabel()->node().activeInHierarchy());
}

// A body hurled past the level's ground is removed as a pit removes it, and named in Destroyer.OnRemoved;
// one that lands on the ground stays, and so does the character wherever it is.
struct ThrowCase {
  const char* name;
  glm::vec3 velocity;  // metres per second, given to the crate
  bool removed;
};

class WorldBoundsTest : public LevelBuildTest, public ::testing::WithParamInterface<ThrowCase> {};


TEST_F(LevelBuildTest, TheOverlaysLabelsNeverCoverOneAnotherTheNearestKept) {
  buildLevelView(scene, *level);
  engine::Node* copy = levelCopy.instantiate(scene);
  engine_.system<engine::DebugDraw>().setEnabled(true);
  frames(2);
  engine::Camera* camera = engine::Camera::main(scene);
  ASSERT_NE(camera, nullptr);
  // Three names on one spot far off, a fourth a step nearer: they would be drawn over each other.
  for (const char* name : {"Enemy 1", "Enemy 2", "Crate 1"}) child(*copy, name)->setPosition({0, 0, -14});
  child(*copy, "Pit")->setPosition({0, 0, -13});
  frames(1);
  struct Drawn {
    std::string text;
    glm::vec2 lo, hi;
  };
  std::vector<Drawn> drawn;
  const float scale = scene.find("Overlay Labels")->getComponent<engine::Canvas>()->scaleFactor(glm::vec2(engine_.screenSize()));
  for (engine::Text* t : copy->getComponentsInChildren<engine::Text>()) {
    if (t->node().name() != "Label" || !t->node().activeInHierarchy()) continue;
    const glm::vec2 at(t->node().position());
    const glm::vec2 half = glm::vec2(t->preferredWidth(), LevelOverlay::LABEL_SIZE) * scale * 0.5f;
    drawn.push_back({t->text, at - half, at + half});
  }
  for (std::size_t i = 0; i < drawn.size(); ++i)
    for (std::size_t j = i + 1; j < drawn.size(); ++j) {
      const Drawn &a = drawn[i], &b = drawn[j];
      EXPECT_FALSE(a.lo.x < b.hi.x && b.lo.x < a.hi.x && a.lo.y < b.hi.y && b.lo.y < a.hi.y) << a.text << " over " << b.text;
    }
  auto on = [&](const std::string& text) {
    return std::any_of(drawn.begin(), drawn.end(), [&](const Drawn& d) { return d.text == text; });
  };
  EXPECT_TRUE(on("Pit")) << "the nearest of the pile";
  EXPECT_FALSE(on("Enemy 1 (dead)") && on("Enemy 2 (dead)") && on("Crate 1")) << "a pile is thinned";
  const auto& named = copy->getComponent<LevelOverlay>()->shownLabels();
  for (const char* name : {"Enemy 1", "Enemy 2", "Crate 1"})  // enemies dropped there are named "(dead)"
    EXPECT_TRUE(std::any_of(named.begin(), named.end(), [&](const std::string& n) { return n.starts_with(name); }))
        << name << ": named though left off the screen";
}

TEST_P(WorldBoundsTest, RemovesWhatLeavesTheLevelAndKeepsWhatStaysOnIt) {
  buildLevelView(scene, *level);
  engine::Node* copy = levelCopy.instantiate(scene);
  frames(2);
  auto* bounds = copy->getComponentInChildren<WorldBounds>();
  ASSERT_NE(bounds, nullptr);
  std::vector<std::string> removed;
  auto watch = bounds->OnRemoved.listen([&](engine::Node& n) { removed.push_back(n.name()); });
  child(*copy, "Crate 1")->getComponent<engine::RigidBody>()->setVelocity(GetParam().velocity);
  engine::Node& hero = copy->getComponentInChildren<Character>()->node();
  hero.setPosition(bounds->max + glm::vec3(10));  // the character's fall is the level's to judge
  frames(6 * 60);
  EXPECT_EQ(child(*copy, "Crate 1") == nullptr, GetParam().removed);
  EXPECT_EQ(removed, GetParam().removed ? std::vector<std::string>{"Crate 1"} : std::vector<std::string>{});
  EXPECT_FALSE(hero.destroyPending());
}

INSTANTIATE_TEST_SUITE_P(Throws, WorldBoundsTest,
                         ::testing::Values(ThrowCase{"PastTheGround", {30, 8, 0}, true},
                                           ThrowCase{"OffTheEndOfThePath", {0, 10, 25}, true},
                                           ThrowCase{"OntoTheGround", {-3, 6, 0}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Quorral::content
