// Levels with the fighting kinds and hazards, built from a description made in code: each is wired as
// authored (a walker's own route, a waypoint's helicopter, a banned gunner), and the overlay draws
// routes, radii and aim lines and names them.
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/render/debug_draw.h"
#include "engine/store/store.h"
#include "game/base/progress_store.h"
#include "game/content/level/level_overlay.h"
#include "game/content/level/level_template.h"
#include "game/enemies/bomb.h"
#include "game/enemies/boss_static_enemy.h"
#include "game/enemies/helicopter_action.h"
#include "game/enemies/moving_enemy.h"
#include "game/enemies/static_enemy.h"
#include "game/enemies/targeting_moving_enemy.h"

namespace Quorral::content {
namespace {

// Fills in only the name and position; every other field keeps its default. The walker's route
// passes empty names, while the level's stops need real ones because the tests look them up.
WaypointDescription point(const std::string& name, glm::vec3 at) {
  WaypointDescription w;
  w.name = name;
  w.position = at;
  return w;
}

// Builds one level holding each kind under a distinct name. Those names are the keys: the stop
// refers to its enemies and action by them, and the tests find nodes by them, so renaming one here
// means changing both.
std::shared_ptr<const LevelDescription> hazardLevel() {
  LevelDescription d;
  d.name = "hazards";
  SceneryDescription ground;
  ground.name = "Ground";
  ground.position = {0, -0.5f, -10};
  ground.size = {30, 1, 30};
  d.scenery = {ground};
  WalkerDescription walker;
  walker.name = "Walker";
  // The first leg runs from z -6 to z -10 at constant x, so a walker facing along its route has
  // forward z of -1. The second leg turns towards x 0.
  walker.path = {point("", {4, 0, -6}), point("", {4, 0, -10}), point("", {0, 0, -10})};
  walker.path[0].movementType = MovementType::Walking;
  d.walkers = {walker};
  ChaserDescription chaser;
  chaser.name = "Chaser";
  chaser.position = {-4, 0, -12};
  d.chasers = {chaser};
  GunnerDescription gunner;
  gunner.name = "Gunner";
  gunner.position = {-3, 0, -8};
  gunner.banShots = true;
  d.gunners = {gunner};
  GunnerDescription boss;
  boss.name = "Boss";
  boss.archetype = "boss";
  boss.position = {2, 0, -14};
  d.bosses = {boss};
  BombDescription bomb;
  bomb.name = "Bomb 1";
  bomb.position = {0, 0, -7};
  d.bombs = {bomb};
  HelicopterDescription heli;
  heli.name = "Helicopter";
  heli.position = {-20, 10, -10};
  // Each entry pairs a position with a yaw in degrees.
  heli.route = {{{-5, 7, -12}, 90}, {{5, 7, -12}, 90}};
  d.helicopters = {heli};
  WaypointDescription start = point("Start", {0, 0, 0}), stop = point("Stop", {0, 0, -4}), end = point("End", {0, 0, -20});
  // These strings must match the names given above; the wiring test expects all four to resolve.
  stop.targetEnemies = {"Walker", "Chaser", "Gunner", "Boss"};
  stop.action = "Helicopter";
  d.waypoints = {start, stop, end};
  return std::make_shared<const LevelDescription>(d);
}

class LevelHazards : public ::testing::Test {
protected:
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_.frame(1.0 / 60.0);
  }
  // Returns null both when no node has the name and when the node lacks the component, so a null
  // result doesn't tell which.
  template <class T>
  T* find(const std::string& name) {
    engine::Node* n = engine_.scene().find(name);
    return n ? n->getComponent<T>() : nullptr;
  }
  // Matches the whole label, so a changed counter or suffix counts as a different label.
  bool labelled(const std::string& text) const {
    const auto& labels = overlay->shownLabels();
    return std::find(labels.begin(), labels.end(), text) != labels.end();
  }

  engine::Store store;
  engine::Engine engine_{5};
  engine::Engine::Running running{engine_};
  Quorral::ProgressStore boundStore{engine_, store};
  std::shared_ptr<const LevelDescription> level = hazardLevel();
  engine::Node* copy = nullptr;
  LevelOverlay* overlay = nullptr;

  // The overlay is fetched from the instantiated copy, so it exists only after that step. Two
  // frames then run before any test looks at the scene.
  void SetUp() override {
    buildLevelView(engine_.scene(), *level);
    copy = levelTemplate(level).instantiate(engine_.scene());
    overlay = copy->getComponent<LevelOverlay>();
    frames(2);
  }
};

TEST_F(LevelHazards, EveryKindIsBuiltAndWiredAsAuthored) {
  auto* walker = find<MovingEnemy>("Walker");
  ASSERT_NE(walker, nullptr);
  ASSERT_EQ(walker->waypoints.size(), 3u);
  EXPECT_EQ(walker->node().position(), glm::vec3(4, 0, -6)) << "stands on its first point";
  EXPECT_EQ(walker->waypoints[0]->MovementType(), MovementType::Walking);
  EXPECT_EQ(walker->waypoints[2]->node().position(), glm::vec3(0, 0, -10));
  EXPECT_NEAR(walker->node().forward().z, -1, 1e-4f) << "faces along its route";
  auto* chaser = find<TargetingMovingEnemy>("Chaser");
  ASSERT_NE(chaser, nullptr);
  // From the chaser at (-4, 0, -12) to Start at the origin is (4, 0, 12), so it must face the
  // start within about 2.6 degrees.
  EXPECT_GT(glm::dot(chaser->node().forward(), glm::normalize(glm::vec3(4, 0, 12))), 0.999f);
  auto* gunner = find<StaticEnemy>("Gunner");
  ASSERT_NE(gunner, nullptr);
  EXPECT_TRUE(gunner->ShotsBanned());
  EXPECT_NE(find<BossStaticEnemy>("Boss"), nullptr);
  auto* bomb = find<Bomb>("Bomb 1");
  ASSERT_NE(bomb, nullptr);
  EXPECT_GT(bomb->explodeRange, 0);
  auto* heli = find<HelicopterAction>("Helicopter");
  ASSERT_NE(heli, nullptr);
  ASSERT_EQ(heli->waypoints.size(), 2u);
  EXPECT_NEAR(heli->waypoints[0]->forward().x, -1, 1e-4f) << "yaw 90 heads along -X";
  auto* stop = find<Waypoint>("Stop");
  ASSERT_NE(stop, nullptr);
  EXPECT_EQ(stop->Action(), heli);
  EXPECT_EQ(stop->TargetEnemies().size(), 4u);
  // The size check counts entries; this one proves that each refers to an enemy that exists.
  for (auto& e : stop->TargetEnemies()) EXPECT_TRUE(e.present());
}

TEST_F(LevelHazards, TheOverlayDrawsRoutesRadiiAndAimLinesAndNamesEachKind) {
  auto& dbg = engine_.system<engine::DebugDraw>();
  dbg.setEnabled(true);
  frames(1);
  for (const char* text : {"Walker (walker)", "Chaser (chaser)", "Gunner (no shots)", "Boss (boss 0/3)", "Bomb 1", "Helicopter"})
    EXPECT_TRUE(labelled(text)) << text;
  // The blast sphere's colour: other overlays (colliders of the blast's debris) come and go meanwhile.
  auto blastLines = [&] {
    std::size_t n = 0;
    for (const auto& l : dbg.lines()) n += l.color == glm::vec4(1.0f, 0.2f, 0.15f, 1);
    return n;
  };
  // Taken before the bomb goes off as the baseline. It must be above zero, since an unsigned count
  // could never drop below zero in the last check.
  const std::size_t shapes = blastLines();
  ASSERT_GT(shapes, 0u);
  find<Bomb>("Bomb 1")->Activate();
  // One kill moves the boss's label from 0/3 to 1/3 and leaves it in the scene, unlike the bomb,
  // whose label disappears.
  find<BossStaticEnemy>("Boss")->Kill();
  frames(2);
  EXPECT_FALSE(labelled("Bomb 1")) << "gone with its blast";
  EXPECT_TRUE(labelled("Boss (boss 1/3)"));
  EXPECT_LT(blastLines(), shapes) << "the blast sphere is no longer drawn";
}

}  // namespace
}  // namespace Quorral::content
