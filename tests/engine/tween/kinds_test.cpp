#include <glm/gtx/quaternion.hpp>

#include <cmath>
#include <vector>

#include "engine/tween/curves.h"
#include "tests/engine/tween/tween_fixture.h"
#include "tests/param_names.h"

namespace tweentest {
namespace {

using test_names::PrintTo;

using namespace engine;

struct JumpCase {
  int hops;
  float power;
};
void PrintTo(const JumpCase& c, std::ostream* os) { *os << c.hops << " hops of " << c.power; }

class JumpArc : public TweenTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(JumpArc, PeaksAtPowerAboveTheLineInTheMiddleOfEachHopAndLandsOnTheEnd) {
  const JumpCase c = GetParam();
  Node& n = node();
  const glm::vec3 end(6, 1.5f, -3);
  const int frameCount = 36 * c.hops;  // 36 frames per hop: the middle of each hop falls on a frame
  tween::jump(n, end, c.power, c.hops, static_cast<float>(frameCount * kFrame)).setEase(Ease::Linear);
  std::vector<float> lift;
  for (int f = 1; f <= frameCount; ++f) {
    frames(1);
    const float progress = n.position().x / end.x;
    lift.push_back(n.position().y - end.y * progress);  // height above the straight line
    EXPECT_NEAR(n.position().z, end.z * progress, 1e-4f);
  }
  int peaks = 0;
  for (std::size_t i = 1; i + 1 < lift.size(); ++i)
    if (lift[i] > lift[i - 1] && lift[i] >= lift[i + 1]) ++peaks;
  EXPECT_EQ(peaks, c.hops);
  for (int h = 0; h < c.hops; ++h) {
    EXPECT_NEAR(lift[static_cast<std::size_t>(36 * h + 18 - 1)], c.power, 1e-3f) << "middle of hop " << h;
    if (h > 0) {
      EXPECT_NEAR(lift[static_cast<std::size_t>(36 * h - 1)], 0, 1e-3f) << "landing before hop " << h;
    }
  }
  EXPECT_LE(*std::max_element(lift.begin(), lift.end()), c.power + 1e-3f);
  EXPECT_EQ(n.position(), end);
}

INSTANTIATE_TEST_SUITE_P(HopsAndPowers, JumpArc,
                         ::testing::Values(JumpCase{1, 2.0f}, JumpCase{2, 0.5f}, JumpCase{3, 4.0f}));

TEST(HopLift, MatchesOneParabolaPerHop) {
  EXPECT_FLOAT_EQ(curves::hopLift(0.5f, 1), 1.0f);
  EXPECT_FLOAT_EQ(curves::hopLift(0.25f, 1), 0.75f);
  EXPECT_FLOAT_EQ(curves::hopLift(0.25f, 2), 1.0f);
  EXPECT_FLOAT_EQ(curves::hopLift(0.5f, 2), 0.0f);
  EXPECT_FLOAT_EQ(curves::hopLift(1.0f, 3), 0.0f);
}

struct PunchCase {
  float start;  // the scale before the punch
  float elasticity;
  bool swingsBackPastStart;
};
void PrintTo(const PunchCase& c, std::ostream* os) { *os << "scale " << c.start << ", elasticity " << c.elasticity; }

class Punch : public TweenTest, public ::testing::WithParamInterface<PunchCase> {};

TEST_P(Punch, SwingsTowardThePunchAndEndsExactlyAtTheStartScale) {
  const PunchCase c = GetParam();
  Node& n = node();
  const float s = c.start;
  n.setLocalScale(glm::vec3(s));
  int completions = 0;
  tween::punchScale(n, glm::vec3(3, 3, 3), 0.5f, 2, c.elasticity).onComplete([&] { ++completions; });
  float highest = s, lowest = s;
  for (int f = 0; f < 29; ++f) {
    frames(1);
    highest = std::max(highest, n.localScale().x);
    lowest = std::min(lowest, n.localScale().x);
  }
  EXPECT_GT(highest, s + 3 * 0.6f);  // the first swing goes most of the way
  EXPECT_LE(highest, s + 3 + 1e-4f);
  if (c.swingsBackPastStart)
    EXPECT_LT(lowest, std::max(s - 0.5f, 0.01f));
  else
    EXPECT_GE(lowest, s - 1e-4f);
  EXPECT_GE(lowest, 0.0f);  // never mirrored, even when the swing back is larger than the scale
  frames(1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(n.localScale(), glm::vec3(s));
}

// The coins pop-up's punch: 3 on a scale of 1 swings back through nothing.
INSTANTIATE_TEST_SUITE_P(Elasticities, Punch,
                         ::testing::Values(PunchCase{2, 1.0f, true}, PunchCase{2, 0.0f, false}, PunchCase{1, 1.0f, true}));

float degreesBetween(const glm::quat& a, const glm::quat& b) {
  return glm::degrees(glm::angle(glm::normalize(glm::inverse(a) * b)));
}

TEST_F(TweenTest, ShakeRotationStaysWithinItsStrengthAndEndsAtTheStartRotation) {
  Node& n = node();
  const glm::quat start = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
  n.setLocalRotation(start);
  int completions = 0;
  tween::shakeRotation(n, 1.0f, 5.0f, 5, 15, true).onComplete([&] { ++completions; });
  float widest = 0;
  for (int f = 0; f < 59; ++f) {
    frames(1);
    widest = std::max(widest, degreesBetween(start, n.localRotation()));
  }
  EXPECT_GT(widest, 2.5f);
  EXPECT_LT(widest, 5.0f * std::sqrt(3.0f) + 0.01f);
  frames(1);
  EXPECT_EQ(completions, 1);
  EXPECT_LT(degreesBetween(start, n.localRotation()), 1e-3f);
}

TEST(ShakeOffset, IsRepeatableForASeedRestsAtTheEndsAndFadesOut) {
  for (float p : {0.1f, 0.37f, 0.8f})
    EXPECT_EQ(curves::shakeOffset(p, 5, 15, true, 42), curves::shakeOffset(p, 5, 15, true, 42));
  EXPECT_EQ(curves::shakeOffset(0, 5, 90, true, 42), glm::vec3(0));
  EXPECT_EQ(curves::shakeOffset(1, 5, 90, true, 42), glm::vec3(0));
  // The extremes sit at k / 6 for 5 shakes; with fade-out the first is the widest, the last the narrowest.
  const float first = glm::length(curves::shakeOffset(1 / 6.0f, 5, 15, true, 42));
  const float last = glm::length(curves::shakeOffset(5 / 6.0f, 5, 15, true, 42));
  EXPECT_NEAR(first, 1.0f, 1e-4f);
  EXPECT_NEAR(last, 0.2f, 1e-4f);
  // Consecutive extremes point roughly opposite ways when randomness is low.
  EXPECT_LT(glm::dot(curves::shakeOffset(1 / 6.0f, 5, 15, false, 42), curves::shakeOffset(2 / 6.0f, 5, 15, false, 42)), 0);
}

TEST_F(TweenTest, OneCoordinateMovesLeaveTheOtherCoordinatesToOtherTweens) {
  Node& n = node("n", glm::vec3(1, 2, 3));
  tween::moveY(n, 10, 0.5f);
  tween::moveX(n, -4, 0.25f);
  frames(30);
  EXPECT_EQ(n.position(), glm::vec3(-4, 10, 3));
}

TEST_F(TweenTest, WorldAndLocalMovesUnderAMovedParent) {
  Node& parent = node("parent", glm::vec3(10, 0, 0));
  Node* world = engine.scene().createNode("world", &parent);
  Node* local = engine.scene().createNode("local", &parent);
  tween::move(*world, glm::vec3(1, 1, 1), 0.5f);
  tween::localMove(*local, glm::vec3(1, 1, 1), 0.5f);
  frames(30);
  EXPECT_EQ(world->position(), glm::vec3(1, 1, 1));
  EXPECT_EQ(local->position(), glm::vec3(11, 1, 1));
}

TEST_F(TweenTest, RotateReachesTheWorldRotationUnderARotatedParent) {
  Node& parent = node("parent");
  parent.setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
  Node* child = engine.scene().createNode("child", &parent);
  const glm::quat goal = glm::angleAxis(glm::radians(-45.0f), glm::vec3(0, 1, 0));
  tween::rotate(*child, goal, 0.5f);
  frames(30);
  EXPECT_LT(degreesBetween(goal, child->rotation()), 0.01f);
  tween::rotateEuler(*child, glm::vec3(0, 180, 0), 0.25f);
  frames(15);
  EXPECT_NEAR(glm::dot(child->forward(), glm::vec3(0, 0, 1)), 1.0f, 1e-4f);
}

TEST_F(TweenTest, LookAtTurnsAboutTheVerticalAxisOnly) {
  Node& upright = node("upright");
  Node& tilted = node("tilted");
  const glm::quat tilt = glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 0, -1));  // rolled about its forward
  tilted.setRotation(tilt);
  const glm::vec3 point(10, 5, 0);  // high up and to the right: the turn ignores the height
  tween::lookAt(upright, point, 0.5f);
  tween::lookAt(tilted, point, 0.5f);
  frames(30);
  EXPECT_NEAR(glm::distance(upright.forward(), glm::vec3(1, 0, 0)), 0, 1e-4f);
  EXPECT_NEAR(glm::distance(upright.up(), glm::vec3(0, 1, 0)), 0, 1e-4f);
  EXPECT_NEAR(glm::distance(tilted.forward(), glm::vec3(1, 0, 0)), 0, 1e-4f);
  EXPECT_NEAR(tilted.up().y, (tilt * glm::vec3(0, 1, 0)).y, 1e-4f);  // the roll is kept
}

TEST_F(TweenTest, ValueTweensReadTheStartFromTheGetterAndWriteThroughTheSetter) {
  Holder* h = node().addComponent<Holder>();
  h->value = 2;
  glm::vec4 colour(1, 0, 0, 1);
  glm::vec2 anchor(0);
  glm::quat turn(1, 0, 0, 0);
  const glm::quat goal = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
  tween::to(*h, [h] { return h->value; }, [h](float v) { h->value = v; }, 4.0f, 0.5f).setEase(Ease::Linear);
  tween::to(*h, [&] { return colour; }, [&](const glm::vec4& v) { colour = v; }, glm::vec4(0, 0, 1, 0), 0.5f);
  tween::to(*h, [&] { return anchor; }, [&](const glm::vec2& v) { anchor = v; }, glm::vec2(100, -50), 0.5f);
  tween::to(*h, [&] { return turn; }, [&](const glm::quat& q) { turn = q; }, goal, 0.5f);
  frames(15);
  EXPECT_NEAR(h->value, 3.0f, 1e-3f);
  frames(15);
  EXPECT_EQ(h->value, 4.0f);
  EXPECT_EQ(colour, glm::vec4(0, 0, 1, 0));
  EXPECT_EQ(anchor, glm::vec2(100, -50));
  EXPECT_LT(degreesBetween(goal, turn), 0.01f);
}

TEST_F(TweenTest, ScaleTweensUseTheDefaultEaseUntilItIsChanged) {
  Node& a = node("a");
  Node& b = node("b");
  tween::scale(a, 3.0f, 0.5f);
  tween::setDefaultEase(engine, Ease::Linear);
  tween::scale(b, 3.0f, 0.5f);
  frames(15);
  EXPECT_NEAR(a.localScale().x, 1 + 2 * 0.75f, 1e-3f);
  EXPECT_NEAR(b.localScale().x, 1 + 2 * 0.5f, 1e-3f);
}

}  // namespace
}  // namespace tweentest
