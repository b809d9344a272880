#include <gtest/gtest.h>

#include "tests/engine/core/recorder.h"
#include "tests/param_names.h"

namespace {

using test_names::PrintTo;

using core_test::CoreTest;
using engine::Routine;

struct Runner : engine::Component {
  int ticks = 0;
  bool done = false;
  std::uint64_t doneFrame = 0;

  Routine waitScaled(double s) {
    co_await engine::waitSeconds(s);
    finish();
  }
  Routine waitReal(double s) {
    co_await engine::waitRealSeconds(s);
    finish();
  }
  Routine everyFrame() {
    for (;;) {
      ++ticks;
      co_await engine::nextFrame();
    }
  }
  Routine spawnsAnother(Runner* other) {
    co_await engine::nextFrame();
    other->startRoutine(other->everyFrame());
    finish();
  }

private:
  void finish() {
    done = true;
    doneFrame = time().frameCount;
  }
};

enum class Wait { Scaled, Real };

struct WaitCase {
  const char* name;
  Wait kind;
  float scale;
  int expectedFrame;  // frame (at 60 a second) in which a 1 s wait ends; 0 = never in 300 frames
  float scaleAfterHalfASecond = -1;  // a change of the time scale half a real second in (-1: none)
};

class Waits : public CoreTest, public testing::WithParamInterface<WaitCase> {};

TEST_P(Waits, EndInTheFrameTheirClockReachesTheTarget) {
  const WaitCase& c = GetParam();
  engine.setTimeScale(c.scale);
  auto* r = scene.createNode("r")->addComponent<Runner>();
  r->startRoutine(c.kind == Wait::Scaled ? r->waitScaled(1.0) : r->waitReal(1.0));
  for (int f = 1; f <= 300 && !r->done; ++f) {
    if (f == 31 && c.scaleAfterHalfASecond >= 0) engine.setTimeScale(c.scaleAfterHalfASecond);
    engine.frame(1.0 / 60);
  }
  EXPECT_EQ(static_cast<int>(r->doneFrame), c.expectedFrame);
  if (c.expectedFrame == 0) {
    EXPECT_FALSE(r->done);
  }
  EXPECT_EQ(scene.routineCount(), c.expectedFrame ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Waits,
    testing::Values(WaitCase{"Scaled", Wait::Scaled, 1.0f, 60}, WaitCase{"ScaledInSlowMotion", Wait::Scaled, 0.5f, 120},
                    WaitCase{"ScaledFast", Wait::Scaled, 2.0f, 30}, WaitCase{"ScaledPaused", Wait::Scaled, 0.0f, 0},
                    WaitCase{"ScaledSlowedHalfway", Wait::Scaled, 1.0f, 90, 0.5f},
                    WaitCase{"RealInSlowMotion", Wait::Real, 0.5f, 60}, WaitCase{"RealPaused", Wait::Real, 0.0f, 60},
                    WaitCase{"RealSlowedHalfway", Wait::Real, 1.0f, 60, 0.25f}),
    [](const testing::TestParamInfo<WaitCase>& i) { return std::string(i.param.name); });

TEST_F(CoreTest, ARoutineRunsAtOnceToItsFirstWaitThenOnceAFrame) {
  auto* r = scene.createNode("r")->addComponent<Runner>();
  EXPECT_NE(r->startRoutine(r->everyFrame()), 0u);
  EXPECT_EQ(r->ticks, 1);
  core_test::runFrames(engine, 3);
  EXPECT_EQ(r->ticks, 4);
  engine.frame(2.0);  // a long frame is still one resume
  EXPECT_EQ(r->ticks, 5);
}

TEST_F(CoreTest, ARoutineStartedByARoutineFirstResumesInTheNextFrame) {
  auto* a = scene.createNode("a")->addComponent<Runner>();
  auto* b = scene.createNode("b")->addComponent<Runner>();
  a->startRoutine(a->spawnsAnother(b));
  engine.frame(1.0 / 60);
  EXPECT_TRUE(a->done);
  EXPECT_EQ(b->ticks, 1);
  engine.frame(1.0 / 60);
  EXPECT_EQ(b->ticks, 2);
  EXPECT_EQ(scene.routineCount(), 1u) << "the finished routine is gone";
}

enum class Stop { DestroyComponent, DestroyNode, DeactivateNode, DeactivateParent, StopById, StopAll };
void PrintTo(Stop s, std::ostream* os) {
  static const char* const names[] = {"DestroyComponent", "DestroyNode", "DeactivateNode", "DeactivateParent", "StopById", "StopAll"};
  *os << names[static_cast<int>(s)];
}

class RoutineStops : public CoreTest, public testing::WithParamInterface<Stop> {};

TEST_P(RoutineStops, AndNeverResumesEvenWhenTheNodeComesBack) {
  engine::Node* parent = scene.createNode("parent");
  auto* r = scene.createNode("r", parent)->addComponent<Runner>();
  const engine::RoutineId id = r->startRoutine(r->everyFrame());
  engine::Ref<Runner> ref(r);
  core_test::runFrames(engine, 2);
  ASSERT_EQ(r->ticks, 3);

  switch (GetParam()) {
    case Stop::DestroyComponent: scene.destroy(r); break;
    case Stop::DestroyNode: scene.destroy(&r->node()); break;
    case Stop::DeactivateNode: r->node().setActive(false); break;
    case Stop::DeactivateParent: parent->setActive(false); break;
    case Stop::StopById: r->stopRoutine(id); break;
    case Stop::StopAll: r->stopAllRoutines(); break;
  }
  core_test::runFrames(engine, 2);
  if (ref) {
    EXPECT_EQ(r->ticks, 3);
    r->node().setActive(true);
    parent->setActive(true);
    core_test::runFrames(engine, 3);
    EXPECT_EQ(r->ticks, 3);
  }
  EXPECT_EQ(scene.routineCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Ways, RoutineStops,
                         testing::Values(Stop::DestroyComponent, Stop::DestroyNode, Stop::DeactivateNode,
                                         Stop::DeactivateParent, Stop::StopById, Stop::StopAll));

TEST_F(CoreTest, ARoutineCannotStartOnAnInactiveNode) {
  auto* r = scene.createNode("r")->addComponent<Runner>();
  r->node().setActive(false);
  EXPECT_EQ(r->startRoutine(r->everyFrame()), 0u);
  EXPECT_EQ(r->ticks, 0);
  EXPECT_EQ(scene.routineCount(), 0u);
}

TEST_F(CoreTest, ARoutineThatStopsItsOwnNodeFinishesItsStepSafely) {
  struct SelfStopper : engine::Component {
    int after = 0;
    Routine run() {
      co_await engine::nextFrame();
      node().setActive(false);
      ++after;  // this step still finishes; no later one comes
      co_await engine::nextFrame();
      ++after;
    }
  };
  auto* s = scene.createNode("s")->addComponent<SelfStopper>();
  s->startRoutine(s->run());
  core_test::runFrames(engine, 3);
  EXPECT_EQ(s->after, 1);
  EXPECT_EQ(scene.routineCount(), 0u);
}

}  // namespace
