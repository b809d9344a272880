#include "tests/engine/render/render_fixture.h"

namespace {

using render_test::RenderTest;

class TrailTest : public RenderTest {
protected:
  engine::TrailRenderer* trail = scene.createNode("Blade")->addComponent<engine::TrailRenderer>();

  TrailTest() {
    trail->time = 0.5f;
    trail->minVertexDistance = 0.1f;
  }
  void moveFrames(int n, float step) {
    for (int i = 0; i < n; ++i) {
      trail->node().setPosition(trail->node().position() + glm::vec3(step, 0, 0));
      engine.frame(render_test::FRAME);
    }
  }
};

TEST_F(TrailTest, PointsAreAddedOnlyWhileEmittingAndOnlyOnceTheNodeHasMovedFarEnough) {
  moveFrames(10, 0.2f);
  EXPECT_EQ(trail->points().size(), 10u);
  moveFrames(12, 0.01f);  // under the minimum distance per frame, but it adds up
  EXPECT_EQ(trail->points().size(), 11u);
  trail->emitting = false;
  moveFrames(5, 0.2f);
  EXPECT_EQ(trail->points().size(), 11u);
  trail->emitting = true;
  moveFrames(3, 0.2f);
  EXPECT_EQ(trail->points().size(), 14u);
}

TEST_F(TrailTest, OldPointsExpireOldestFirstAndAgeFromHeadToTail) {
  moveFrames(20, 0.2f);
  trail->emitting = false;
  ASSERT_FALSE(trail->points().empty());
  EXPECT_LT(trail->ageOf(trail->points().back()), trail->ageOf(trail->points().front()));
  glm::vec3 newest = trail->points().back().position;
  moveFrames(15, 0.2f);  // 0.25 s: the older half has gone
  ASSERT_FALSE(trail->points().empty());
  EXPECT_EQ(trail->points().back().position, newest);
  EXPECT_LT(trail->points().size(), 20u);
  moveFrames(16, 0.2f);
  EXPECT_TRUE(trail->points().empty());
}

TEST_F(TrailTest, ATrailThatComesBackStartsAfresh) {
  moveFrames(5, 0.2f);
  trail->node().setActive(false);
  trail->node().setPosition({50, 0, 0});
  trail->node().setActive(true);
  moveFrames(1, 0.2f);
  ASSERT_EQ(trail->points().size(), 1u);
  EXPECT_GT(trail->points().front().position.x, 49);
}

}  // namespace
