#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/render/debug_draw.h"
#include "engine/render/primitives.h"
#include "game/enemies/enemy.h"
#include "game/path/level_preview_in_scene.h"
#include "tests/param_names.h"

namespace {

using test_names::PrintTo;

using Quorral::LevelPreviewInScene;
using Quorral::Waypoint;
using Quorral::WaypointActionType;

void expectNear(const glm::vec3& got, const glm::vec3& want) {
  EXPECT_NEAR(got.x, want.x, 1e-5f);
  EXPECT_NEAR(got.y, want.y, 1e-5f);
  EXPECT_NEAR(got.z, want.z, 1e-5f);
}

struct MoveCase {
  float time;
  glm::vec3 expected;
};
void PrintTo(const MoveCase& c, std::ostream* os) { *os << "at " << c.time << " s"; }

class MoveTest : public testing::TestWithParam<MoveCase> {};

// From (0,0,0) to (4,2,-8) with a 3 m hop.
TEST_P(MoveTest, FollowsTheHopProfile) {
  expectNear(LevelPreviewInScene::Move({0, 0, 0}, {4, 2, -8}, 3, GetParam().time), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Times, MoveTest,
                         testing::Values(MoveCase{0, {0, 0, 0}}, MoveCase{1, {4, 2, -8}},
                                         MoveCase{0.5f, {2, 1 + 3, -4}},
                                         MoveCase{0.25f, {1, 0.5f + 0.75f * 3, -2}},
                                         // Unclamped: past the ends the line goes on and the lift turns negative.
                                         MoveCase{1.5f, {6, 3 - 3 * 3, -12}},
                                         MoveCase{-0.5f, {-2, -1 - 3 * 3, 4}}));

class PathPreviewTest : public testing::Test {
protected:
  engine::Engine engine{1};
  engine::Scene& scene = engine.scene();
  LevelPreviewInScene* preview = scene.createNode("Preview")->addComponent<LevelPreviewInScene>();

  Waypoint* waypoint(glm::vec3 at, WaypointActionType type = WaypointActionType::Movement,
                     float jumpHeight = 0) {
    auto* w = scene.createNode("Waypoint")->addComponent<Waypoint>();
    w->node().setPosition(at);
    w->actionType = type;
    w->jumpHeight = jumpHeight;
    preview->waypoints.emplace_back(w);
    return w;
  }
};

TEST_F(PathPreviewTest, AJumpLegDrawsItsPointsWithoutTheLanding) {
  preview->parabolaPointsCount = 4;
  waypoint({0, 0, 0}, WaypointActionType::Jump, 2);
  waypoint({0, 0, -8});
  auto shapes = preview->Shapes();
  EXPECT_TRUE(shapes.lines.empty());
  ASSERT_EQ(shapes.spheres.size(), 4u);
  const glm::vec3 expected[] = {{0, 0, 0}, {0, 1.5f, -2}, {0, 2, -4}, {0, 1.5f, -6}};
  for (int j = 0; j < 4; ++j) {
    expectNear(shapes.spheres[j].center, expected[j]);
    EXPECT_FLOAT_EQ(shapes.spheres[j].radius, 0.2f);
    EXPECT_EQ(shapes.spheres[j].color, LevelPreviewInScene::FREE_COLOR);
  }
}

TEST_F(PathPreviewTest, MovementLegsAreLinesOneMetreUpRedWhenTheyListEnemies) {
  auto* first = waypoint({0, 0, 0});
  first->targetEnemies.emplace_back(nullptr);  // unset: still an encounter leg in the drawing
  waypoint({2, 1, -4});
  waypoint({2, 1, -9});
  waypoint({0, 0, -12}, WaypointActionType::Jump, 5);  // the last waypoint's settings are never read
  preview->parabolaPointsCount = 6;
  auto shapes = preview->Shapes();
  EXPECT_TRUE(shapes.spheres.empty());
  ASSERT_EQ(shapes.lines.size(), 3u);
  expectNear(shapes.lines[0].a, {0, 1, 0});
  expectNear(shapes.lines[0].b, {2, 2, -4});
  EXPECT_EQ(shapes.lines[0].color, LevelPreviewInScene::ENCOUNTER_COLOR);
  EXPECT_EQ(shapes.lines[1].color, LevelPreviewInScene::FREE_COLOR);
  expectNear(shapes.lines[2].b, {0, 1, -12});
}

TEST_F(PathPreviewTest, DrawsNothingForOneWaypointOrNoArcPoints) {
  waypoint({0, 0, 0}, WaypointActionType::Jump, 2);
  preview->parabolaPointsCount = 4;
  auto one = preview->Shapes();
  EXPECT_TRUE(one.lines.empty() && one.spheres.empty());

  waypoint({0, 0, -5});
  for (int count : {0, -3}) {
    preview->parabolaPointsCount = count;
    auto shapes = preview->Shapes();
    EXPECT_TRUE(shapes.lines.empty() && shapes.spheres.empty()) << count;
  }
}

TEST_F(PathPreviewTest, ALegWhoseWaypointWasDestroyedIsLeftOut) {
  waypoint({0, 0, 0});
  auto* middle = waypoint({0, 0, -4});
  waypoint({0, 0, -8});
  scene.destroy(&middle->node());
  engine.frame(1.0 / 60);
  EXPECT_TRUE(preview->Shapes().lines.empty());
}

TEST_F(PathPreviewTest, ReachesTheOverlayOnlyWhileDebugIsOnAndTheOverlayShows) {
  waypoint({0, 0, 0});
  waypoint({0, 0, -4});
  auto& dbg = engine.system<engine::DebugDraw>();
  struct Case {
    bool debug, overlay;
    std::size_t lines;
  };
  for (Case c : {Case{true, true, 1}, Case{false, true, 0}, Case{true, false, 0}}) {
    preview->debug = c.debug;
    dbg.setEnabled(c.overlay);
    engine.frame(1.0 / 60);
    EXPECT_EQ(dbg.lines().size(), c.lines) << c.debug << c.overlay;
  }
}

TEST_F(PathPreviewTest, AWaypointDrawsItsMarkerInGreenOnlyWhenItHasOne) {
  auto* w = waypoint({3, 0, -2});
  auto& dbg = engine.system<engine::DebugDraw>();
  dbg.setEnabled(true);
  engine.frame(1.0 / 60);
  EXPECT_TRUE(dbg.lines().empty());
  w->gizmosMesh = engine::makeMesh(engine::boxMesh());
  engine.frame(1.0 / 60);
  ASSERT_FALSE(dbg.lines().empty());
  EXPECT_EQ(dbg.lines()[0].color, glm::vec4(0, 1, 0, 1));
  EXPECT_GE(dbg.lines()[0].a.x, 2.5f - 1e-4f);
}

}  // namespace
