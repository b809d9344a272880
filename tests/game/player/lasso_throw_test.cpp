// Aiming, throwing, the loop's flight and its empty return.
#include "engine/ui/ui.h"
#include "tests/game/player/player_fixture.h"

namespace Quorral::testing {
namespace {

using LassoThrow = PlayerTest;

TEST_F(LassoThrow, APressOverAUiElementStartsNoThrowAndOneBesideItDoes) {
  build();
  engine::Canvas* canvas = engine::createCanvas(scene(), "Canvas");
  // A panel over the top half of the screen.
  auto* panel = engine::createUiNode(canvas->node(), "Panel",
                                     {.anchorMin = {0, 0.5f}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}});
  panel->node().addComponent<engine::Image>();
  frames(1);
  glm::vec2 screen = engine_.screenSize();

  press(glm::vec2(screen.x * 0.5f, screen.y * 0.25f));
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(lasso->Throwing());

  press(glm::vec2(screen.x * 0.5f, screen.y * 0.75f));
  EXPECT_EQ(events, std::vector<std::string>{"Throwing(true)"});
}

TEST_F(LassoThrow, ARayThatHitsNothingAimsThirtyAlongTheRayAndFiveUp) {
  build();
  lasso->tuning.hitLayers = 0;  // nothing can be hit
  glm::vec2 pixel = pixelOf(glm::vec3(2, 0, -6));
  engine::Ray ray = camera->screenPointToRay(pixel);
  glm::vec3 expected = lasso->node().position() + ray.direction * 30.0f + glm::vec3(0, 5, 0);

  press(pixel);
  // A throw keeps the aimed point at the hand's height; its ground position is the fallback's.
  EXPECT_NEAR(lasso->HitPoint().x, expected.x, 1e-3f);
  EXPECT_NEAR(lasso->HitPoint().z, expected.z, 1e-3f);
  EXPECT_NEAR(lasso->HitPoint().y, hand().y, 0.05f);
}

TEST_F(LassoThrow, AFarAndANearPressInOneDirectionThrowToTheSameTarget) {
  build();
  glm::vec3 from = hand();
  glm::vec3 direction = glm::normalize(glm::vec3(0.4f, 0, -1));
  glm::vec3 targets[2];
  float distances[2] = {2.5f, 14.0f};
  for (int i = 0; i < 2; ++i) {
    glm::vec3 onGround = glm::vec3(from.x, 0, from.z) + direction * distances[i];
    pressAt(onGround);
    targets[i] = lasso->TargetPosition();
    ASSERT_TRUE(runUntil([this] { return ready(); }));
  }
  EXPECT_NEAR(glm::distance(targets[0], targets[1]), 0.0f, 0.02f);
  glm::vec3 flat = targets[0] - from;
  EXPECT_NEAR(flat.y, 0.0f, 0.05f);  // level with the hand
  EXPECT_NEAR(glm::length(glm::vec2(flat.x, flat.z)), archetype.lasso.tuning.maxThrowDistance, 0.05f);
}

TEST_F(LassoThrow, FlightAndReturnLastOneOverTheirSpeedsAndTheEmptyReturnReportsAtItsEnd) {
  build();
  lasso->tuning.throwingSpeed = 2;    // a 0.5 s flight
  lasso->tuning.attractionSpeed = 4;  // a 0.25 s return
  engine::InputSnapshot s;
  s.pointer.pressed = s.pointer.down = true;
  s.pointer.position = pixelOf(glm::vec3(-3, 0, -4));  // open ground
  input().set(s);
  frames(1);
  input().set(engine::InputSnapshot{});
  ASSERT_EQ(events, std::vector<std::string>{"Throwing(true)"});

  int flight = 0, back = 0;
  while (lasso->Throwing() && flight < 100) {
    frames(1);
    ++flight;
  }
  EXPECT_TRUE(lasso->Attracting());
  EXPECT_NEAR(glm::distance(lasso->secondLassoObjectTransform->position(), lasso->TargetPosition()), 0.0f, 1e-4f);
  while (lasso->Attracting() && back < 100) {
    EXPECT_EQ(events.size(), 1u) << "reported before the loop was back";
    frames(1);
    ++back;
  }
  EXPECT_NEAR(flight * FRAME, 0.5, FRAME + 1e-6);
  EXPECT_NEAR(back * FRAME, 0.25, FRAME + 1e-6);
  EXPECT_EQ(events, (std::vector<std::string>{"Throwing(true)", "Throwing(false)"}));
  EXPECT_FLOAT_EQ(lasso->LassoProgressValue(), 0.0f);
}

TEST_F(LassoThrow, ASecondPressDuringTheFlightOrTheReturnIsIgnored) {
  build();
  pressAt(glm::vec3(-3, 0, -4));
  glm::vec3 target = lasso->TargetPosition();
  frames(3);
  pressAt(glm::vec3(4, 0, -2));  // in flight
  ASSERT_TRUE(runUntil([this] { return lasso->Attracting(); }));
  pressAt(glm::vec3(4, 0, -2));  // coming back
  EXPECT_EQ(lasso->TargetPosition(), target);
  ASSERT_TRUE(runUntil([this] { return ready(); }));
  EXPECT_EQ(events, (std::vector<std::string>{"Throwing(true)", "Throwing(false)"}));
}

TEST_F(LassoThrow, WhileLockedTheLoopEndStaysInTheHandAndTheLoopHidden) {
  build();
  pressAt(glm::vec3(-3, 0, -4));
  frames(2);
  lasso->Enable(false);
  pressAt(glm::vec3(-3, 0, -4));
  frames(10);
  EXPECT_NEAR(glm::distance(lasso->thirdLassoBone->position(), hand()), 0.0f, 1e-4f);
  EXPECT_EQ(lasso->fourLassoBone->localScale(), glm::vec3(0));
  EXPECT_FALSE(lasso->Throwing());
}

}  // namespace
}  // namespace Quorral::testing
