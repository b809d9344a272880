#include "tests/engine/tween/tween_fixture.h"

namespace tweentest {
namespace {

using namespace engine;

TEST_F(TweenTest, AHalfSecondMoveArrivesAtFrameThirtyAndNotBefore) {
  Node& n = node();
  int completions = 0;
  Tween t = tween::move(n, glm::vec3(10, 0, 0), 0.5f).onComplete([&] { ++completions; });
  frames(15);  // halfway in time is three quarters of the way with the default out-quad
  EXPECT_NEAR(n.position().x, 7.5f, 1e-3f);
  frames(14);
  EXPECT_LT(n.position().x, 10.0f);
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(t.active());
  frames(1);
  EXPECT_EQ(n.position(), glm::vec3(10, 0, 0));
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(t.active());
  frames(5);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, AZeroLengthTweenCompletesAtTheNextUpdateNotInTheCallThatMadeIt) {
  Node& n = node();
  int completions = 0;
  tween::move(n, glm::vec3(1, 2, 3), 0).onComplete([&] { ++completions; });
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(n.position(), glm::vec3(0));
  EXPECT_EQ(tween::activeCount(engine), 1u);
  frames(1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(n.position(), glm::vec3(1, 2, 3));
}

TEST_F(TweenTest, TweensMadeInACallbackStartAtTheNextUpdate) {
  Node& a = node("a");
  Node& b = node("b");
  int chained = 0;
  tween::move(a, glm::vec3(1, 0, 0), 0).onComplete([&] {
    tween::move(b, glm::vec3(0, 5, 0), 0).onComplete([&] { ++chained; });
    tween::move(b, glm::vec3(3, 0, 0), 1.0f).setEase(Ease::Linear);
  });
  frames(1);
  EXPECT_EQ(chained, 0);
  EXPECT_EQ(b.position(), glm::vec3(0));
  frames(1);
  EXPECT_EQ(chained, 1);
  EXPECT_NEAR(b.position().x, 3.0f / 60, 1e-4f);  // one frame of the second tween
}

TEST_F(TweenTest, ADelayHoldsTheStartAndTheStartValuesAreReadWhenItEnds) {
  Node& n = node();
  tween::move(n, glm::vec3(4, 0, 0), 0.25f).setDelay(0.25f).setEase(Ease::Linear);
  frames(10);
  n.setPosition(glm::vec3(2, 0, 0));  // moved by someone else before the tween starts
  frames(5);
  EXPECT_NEAR(n.position().x, 2.0f, 1e-4f);
  frames(15 - 1);
  EXPECT_LT(n.position().x, 4.0f);
  EXPECT_GT(n.position().x, 2.0f);
  EXPECT_NEAR(n.position().x, 2.0f + 2.0f * 14 / 15, 1e-3f);
  frames(1);
  EXPECT_EQ(n.position().x, 4.0f);
}

TEST_F(TweenTest, RealTimeTweensIgnoreTheTimeScaleAndScaledOnesFollowIt) {
  Node& real = node("real");
  Node& scaled = node("scaled");
  int realDone = 0, scaledDone = 0;
  engine.setTimeScale(0.25f);
  tween::move(real, glm::vec3(1, 0, 0), 0.5f).setRealTime().onComplete([&] { ++realDone; });
  tween::move(scaled, glm::vec3(1, 0, 0), 0.5f).onComplete([&] { ++scaledDone; });
  frames(29);
  EXPECT_EQ(realDone, 0);
  frames(1);
  EXPECT_EQ(realDone, 1);
  EXPECT_EQ(real.position().x, 1.0f);
  EXPECT_LT(scaled.position().x, 1.0f);
  frames(89);
  EXPECT_EQ(scaledDone, 0);
  frames(1);
  EXPECT_EQ(scaledDone, 1);
  EXPECT_EQ(scaled.position().x, 1.0f);
}

TEST_F(TweenTest, PauseAllHoldsEveryTweenUntilPlayAllAndSparesLaterOnes) {
  Node& held = node("held");
  Node& later = node("later");
  int heldDone = 0;
  tween::move(held, glm::vec3(1, 0, 0), 0.5f).onComplete([&] { ++heldDone; });
  frames(10);
  const glm::vec3 at = held.position();
  tween::pauseAll(engine);
  tween::move(later, glm::vec3(1, 0, 0), 0.25f);
  frames(60);
  EXPECT_EQ(held.position(), at);
  EXPECT_EQ(heldDone, 0);
  EXPECT_EQ(later.position().x, 1.0f);
  tween::playAll(engine);
  frames(19);
  EXPECT_EQ(heldDone, 0);
  frames(1);
  EXPECT_EQ(heldDone, 1);
  EXPECT_EQ(held.position().x, 1.0f);
}

TEST_F(TweenTest, EndlessLoopsOfATweenRestartFromItsStartValues) {
  Node& n = node("n", glm::vec3(1, 0, 0));
  int completions = 0;
  Tween t = tween::move(n, glm::vec3(3, 0, 0), 0.5f).setEase(Ease::Linear).setLoops(-1).onComplete([&] { ++completions; });
  frames(45);
  EXPECT_NEAR(n.position().x, 2.0f, 1e-3f);  // halfway through the second repetition
  frames(600);
  EXPECT_TRUE(t.active());
  EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, FiniteLoopsCompleteOnceAfterTheLastRepetition) {
  Node& n = node();
  int completions = 0;
  tween::scale(n, 2.0f, 0.25f).setLoops(3).onComplete([&] { ++completions; });
  frames(44);
  EXPECT_EQ(completions, 0);
  frames(1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(n.localScale(), glm::vec3(2));
}

}  // namespace
}  // namespace tweentest
