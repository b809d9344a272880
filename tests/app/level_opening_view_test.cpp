// A level opens on its framed view: from the load to the start tap the camera stands still behind the
// character, instead of gliding in from where it was set up.
#include <gtest/gtest.h>

#include "app/session.h"
#include "engine/render/camera.h"
#include "tests/param_names.h"

namespace {

using test_names::PrintTo;

class LevelOpeningView : public testing::TestWithParam<const char*> {};

TEST_P(LevelOpeningView, TheCameraStandsStillUntilTheStartTap) {
  app::Options o;
  o.headless = true;
  o.frames = 600;
  o.level = GetParam();
  o.savePath = testing::TempDir() + "quorral_opening_view_" + GetParam();
  o.untilEvent = "Level.OnLevelLoaded";
  app::Session session(o);
  engine::Problems problems;
  ASSERT_TRUE(session.prepare(problems)) << problems.text();
  ASSERT_EQ(session.runHeadless(), 0);
  engine::Engine& e = session.engine();
  e.frame(1.0 / 60);  // the frame after the load: the level is set up
  engine::Camera* camera = engine::Camera::main(e.scene());
  ASSERT_NE(camera, nullptr);
  const glm::vec3 opened = camera->node().position();
  const glm::quat turned = camera->node().rotation();
  for (int f = 0; f < 60; ++f) e.frame(1.0 / 60);
  EXPECT_LT(glm::distance(camera->node().position(), opened), 0.01f) << "the camera glided after the load";
  EXPECT_GT(std::abs(glm::dot(camera->node().rotation(), turned)), 0.99999f) << "the view turned after the load";
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelOpeningView, testing::Values("level_01", "crossfire"));

}  // namespace
