#include <string>
#include <vector>

#include "tests/engine/tween/tween_fixture.h"

namespace tweentest {
namespace {

using namespace engine;

TEST_F(TweenTest, AppendedItemsRunOneAfterAnotherAndTheSequenceCompletesAfterTheLast) {
  Node& a = node("a");
  Node& b = node("b");
  std::vector<std::string> log;
  Sequence s = tween::sequence(engine);
  s.append(tween::move(a, glm::vec3(1, 0, 0), 0.5f).onComplete([&] { log.push_back("a"); }))
      .appendCallback([&] { log.push_back("between"); })
      .append(tween::move(b, glm::vec3(2, 0, 0), 0.5f).onComplete([&] { log.push_back("b"); }));
  s.onComplete([&] { log.push_back("sequence"); });
  frames(29);
  EXPECT_EQ(b.position(), glm::vec3(0));
  EXPECT_TRUE(log.empty());
  frames(1);
  EXPECT_EQ(a.position().x, 1.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "between"}));
  frames(15);
  EXPECT_NEAR(b.position().x, 1.5f, 1e-3f);  // its own out-quad, halfway
  frames(15);
  EXPECT_EQ(b.position().x, 2.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "between", "b", "sequence"}));
  EXPECT_FALSE(s.active());
  EXPECT_EQ(tween::activeCount(engine), 0u);
}

TEST_F(TweenTest, AJoinedTweenRunsAlongsideThePreviousItem) {
  Node& a = node("a");
  Node& b = node("b");
  Node& c = node("c");
  int done = 0;
  Sequence s = tween::sequence(engine);
  s.append(tween::move(a, glm::vec3(1, 0, 0), 0.5f))
      .join(tween::scale(b, 2.0f, 0.25f))
      .append(tween::move(c, glm::vec3(3, 0, 0), 0.25f));
  s.onComplete([&] { ++done; });
  frames(1);
  EXPECT_GT(a.position().x, 0.0f);
  EXPECT_GT(b.localScale().x, 1.0f);
  frames(14);
  EXPECT_EQ(b.localScale(), glm::vec3(2));
  EXPECT_LT(a.position().x, 1.0f);
  EXPECT_EQ(c.position(), glm::vec3(0));  // appended after the longer of the two
  frames(15);
  EXPECT_EQ(a.position().x, 1.0f);
  frames(14);
  EXPECT_EQ(done, 0);
  frames(1);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(c.position().x, 3.0f);
}

TEST_F(TweenTest, IntervalsAndDelaysLeaveGapsInASequence) {
  Node& a = node("a");
  std::vector<int> calledAt;
  int frame = 0;
  Sequence s = tween::sequence(engine);
  s.appendInterval(0.25f)
      .appendCallback([&] { calledAt.push_back(frame); })
      .append(tween::moveX(a, 1, 0.25f).setDelay(0.25f))
      .appendCallback([&] { calledAt.push_back(frame); });
  for (frame = 1; frame <= 45; ++frame) {
    frames(1);
    if (frame == 29) {
      EXPECT_EQ(a.position().x, 0.0f) << "still in the delay";
    }
  }
  EXPECT_EQ(calledAt, (std::vector<int>{15, 45}));
  EXPECT_EQ(a.position().x, 1.0f);
}

TEST_F(TweenTest, EndlessSequencesStartEveryRepetitionFromThePoseAtWhichTheyBegan) {
  Node& heli = node("heli", glm::vec3(0, 5, 0));
  const glm::quat r0(1, 0, 0, 0);
  const glm::quat r1 = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  const glm::quat r2 = glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0));
  int laps = 0;
  Sequence route = tween::sequence(engine);
  route.append(tween::move(heli, glm::vec3(10, 5, 0), 0.5f).setEase(Ease::Linear))
      .join(tween::rotate(heli, r1, 0.5f))
      .append(tween::move(heli, glm::vec3(10, 5, 10), 0.5f).setEase(Ease::Linear))
      .join(tween::rotate(heli, r2, 0.5f))
      .appendCallback([&] { ++laps; });
  route.setLoops(-1);
  for (int lap = 1; lap <= 3; ++lap) {
    frames(15);
    EXPECT_NEAR(glm::distance(heli.position(), glm::vec3(5, 5, 0)), 0, 1e-3f) << "lap " << lap;
    frames(15);
    EXPECT_NEAR(glm::distance(heli.position(), glm::vec3(10, 5, 0)), 0, 1e-3f) << "lap " << lap;
    EXPECT_NEAR(std::abs(glm::dot(heli.rotation(), r1)), 1.0f, 1e-4f);
    frames(29);
    EXPECT_NEAR(glm::distance(heli.position(), glm::vec3(10, 5, 10 * 29.0f / 30)), 0, 1e-3f) << "lap " << lap;
    EXPECT_EQ(laps, lap - 1);
    frames(1);  // the lap ends and the next one begins at the first pose, not at the last point
    EXPECT_EQ(laps, lap);
    EXPECT_NEAR(glm::distance(heli.position(), glm::vec3(0, 5, 0)), 0, 1e-3f) << "lap " << lap;
    EXPECT_NEAR(std::abs(glm::dot(heli.rotation(), r0)), 1.0f, 1e-4f);
  }
  EXPECT_TRUE(route.active());
  EXPECT_EQ(tween::activeCount(engine), 1u);
}

TEST_F(TweenTest, ARepetitionThatOpensWithAPauseWaitsAtTheFirstPose) {
  Node& a = node("a", glm::vec3(1, 0, 0));
  Sequence s = tween::sequence(engine);
  s.appendInterval(0.25f).append(tween::moveX(a, 3, 0.25f));
  s.setLoops(2);
  frames(30);
  EXPECT_EQ(a.position().x, 1.0f);  // the second repetition has begun: back at the start, pausing
  frames(14);
  EXPECT_EQ(a.position().x, 1.0f);
  frames(16);
  EXPECT_EQ(a.position().x, 3.0f);
  EXPECT_FALSE(s.active());
}

TEST_F(TweenTest, FiniteSequenceLoopsRunTheirItemsEachTimeAndCompleteOnce) {
  Node& a = node("a");
  int items = 0, completions = 0;
  Sequence s = tween::sequence(engine);
  s.append(tween::moveX(a, 2, 0.25f).onComplete([&] { ++items; }));
  s.setLoops(3);
  s.onComplete([&] { ++completions; });
  frames(44);
  EXPECT_EQ(items, 2);
  EXPECT_EQ(completions, 0);
  frames(1);
  EXPECT_EQ(items, 3);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(a.position().x, 2.0f);
}

TEST_F(TweenTest, KillingASequenceStopsItsTweens) {
  Node& a = node("a");
  bool called = false;
  Sequence s = tween::sequence(engine);
  Tween inner = tween::move(a, glm::vec3(1, 0, 0), 0.5f).onComplete([&] { called = true; });
  s.append(inner).appendCallback([&] { called = true; });
  frames(10);
  const glm::vec3 at = a.position();
  s.kill();
  frames(30);
  EXPECT_EQ(a.position(), at);
  EXPECT_FALSE(called);
  EXPECT_FALSE(inner.active());
  EXPECT_EQ(tween::activeCount(engine), 0u);
}

TEST_F(TweenTest, KillingASequenceWithCompletionRunsItsRemainingItems) {
  Node& a = node("a");
  Node& b = node("b");
  std::vector<std::string> log;
  Sequence s = tween::sequence(engine);
  s.append(tween::moveX(a, 1, 0.5f))
      .append(tween::moveX(b, 2, 0.5f).onComplete([&] { log.push_back("b"); }))
      .appendCallback([&] { log.push_back("end"); });
  s.onComplete([&] { log.push_back("sequence"); });
  frames(10);
  s.kill(true);
  EXPECT_EQ(a.position().x, 1.0f);
  EXPECT_EQ(b.position().x, 2.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"b", "end", "sequence"}));
}

}  // namespace
}  // namespace tweentest
