#include <gtest/gtest.h>

#include "tests/engine/core/recorder.h"
#include "tests/param_names.h"

namespace {

using test_names::PrintTo;

using core_test::CoreTest;
using core_test::Recorder;
using core_test::RecordingSystem;
using Lines = std::vector<std::string>;

constexpr double kOneStep = 0.02;  // a frame that holds exactly one physics step at time scale 1

// Adds a routine to the recorder. routineLog must be set before the component starts, because the
// routine writes to it as soon as it is started.
class Stepper : public Recorder {
public:
  using Recorder::Recorder;
  core_test::Log* routineLog = nullptr;
  engine::Routine everyFrame() {
    // Has no exit of its own: each pass logs once and waits. The third frame of the test below
    // shows that it stops with its component.
    for (;;) {
      routineLog->add("routine");
      co_await engine::nextFrame();
    }
  }
};

TEST_F(CoreTest, AFrameRunsItsPhasesInOrder) {
  engine.system<RecordingSystem>().log = &log;
  auto* a = scene.createNode("a")->addComponent<Stepper>(log, "a");
  a->routineLog = &log;
  a->whenStart = [a] { a->startRoutine(a->everyFrame()); };

  engine.frame(kOneStep);
  EXPECT_EQ(log.take(), (Lines{"a.onEnable", "a.start", "routine", "a.fixedStep", "system.physicsStep", "a.update",
                               "system.pointer", "system.tweens", "system.animate", "a.afterUpdate", "system.endOfFrame"}))
      << "started before the frame's physics; the routine runs at once up to its first wait";

  a->whenUpdate = [this, a] { scene.destroy(&a->node()); };
  engine.frame(kOneStep);
  // The waiting routine resumes after the update pass and before the pointer phase, even though
  // its node is marked by then.
  EXPECT_EQ(log.take(), (Lines{"a.fixedStep", "system.physicsStep", "a.update", "routine", "system.pointer", "system.tweens",
                               "system.animate", "a.afterUpdate", "a.onDisable", "a.onDestroy",
                               "system.endOfFrame"}))
      << "a node destroyed in update still gets the rest of its frame";

  engine.frame(kOneStep);
  EXPECT_EQ(log.take(), (Lines{"system.physicsStep", "system.pointer", "system.tweens", "system.animate", "system.endOfFrame"}));
}

TEST_F(CoreTest, AComponentCreatedDuringAFrameStartsInTheNextOne) {
  Recorder* a = recorder("a");
  Recorder* fromStart = nullptr;
  Recorder* fromUpdate = nullptr;
  Recorder* fromFixed = nullptr;
  a->whenStart = [&] { fromStart = recorder("fromStart"); };
  a->whenUpdate = [&] {
    // Update comes with every frame, so the guard keeps this to one new component; the start hook
    // needs none, as start runs once.
    if (!fromUpdate) fromUpdate = recorder("fromUpdate");
  };
  engine.frame(kOneStep);
  EXPECT_EQ(log.take(), (Lines{"a.onEnable", "a.start", "a.fixedStep", "a.update", "a.afterUpdate"}));

  a->whenFixedStep = [&] {
    if (!fromFixed) fromFixed = recorder("fromFixed");
  };
  engine.frame(kOneStep);
  EXPECT_EQ(log.take(), (Lines{"fromStart.onEnable", "fromStart.start", "fromUpdate.onEnable", "fromUpdate.start",
                               "a.fixedStep", "fromStart.fixedStep", "fromUpdate.fixedStep", "a.update",
                               "fromStart.update", "fromUpdate.update", "a.afterUpdate", "fromStart.afterUpdate",
                               "fromUpdate.afterUpdate"}))
      << "creation order; fromFixed was made during this frame's fixed step";
  EXPECT_FALSE(fromFixed->started());

  a->whenFixedStep = nullptr;
  // 1/120 s is about 0.0083 s, less than a 0.02 s step, so fromFixed gets its first update without
  // any fixed step before it.
  engine.frame(1.0 / 120);  // no fixed step this frame
  EXPECT_EQ(fromFixed->updates, 1);
  EXPECT_EQ(a->updates, 3);
}

TEST_F(CoreTest, ComponentsMadeBetweenFramesStartOnceBeforeTheirFirstUpdate) {
  engine.frame(kOneStep);
  Recorder* late = recorder("late");
  engine.frame(kOneStep);
  engine.frame(kOneStep);
  // Covers both frames, so a second onEnable or start would show up here.
  EXPECT_EQ(log.take(), (Lines{"late.onEnable", "late.start", "late.fixedStep", "late.update", "late.afterUpdate",
                               "late.fixedStep", "late.update", "late.afterUpdate"}));
  EXPECT_TRUE(late->started());
}

enum class SwitchOff { NodeInactive, ParentInactive, ComponentDisabled };
void PrintTo(SwitchOff s, std::ostream* os) {
  *os << (s == SwitchOff::NodeInactive ? "NodeInactive" : s == SwitchOff::ParentInactive ? "ParentInactive" : "ComponentDisabled");
}

class SwitchedOff : public CoreTest, public testing::WithParamInterface<SwitchOff> {
protected:
  void set(Recorder* r, bool on) {
    switch (GetParam()) {
      case SwitchOff::NodeInactive: r->node().setActive(on); break;
      // Relies on make() giving each recorder a parent of its own; for a top-level node this would
      // switch off the scene's root.
      case SwitchOff::ParentInactive: r->node().parent()->setActive(on); break;
      case SwitchOff::ComponentDisabled: r->setEnabled(on); break;
    }
  }
  Recorder* make(const std::string& name) { return recorder(name, scene.createNode(name + "Parent")); }
};

TEST_P(SwitchedOff, FromCreationItNeverStartsUntilSwitchedOn) {
  Recorder* r = make("r");
  set(r, false);
  core_test::runFrames(engine, 5, kOneStep);
  EXPECT_EQ(log.take(), Lines{});
  EXPECT_FALSE(r->started());

  set(r, true);
  EXPECT_EQ(log.take(), Lines{}) << "onEnable comes with start, in the next frame";
  engine.frame(kOneStep);
  EXPECT_EQ(log.take(), (Lines{"r.onEnable", "r.start", "r.fixedStep", "r.update", "r.afterUpdate"}));
}

TEST_P(SwitchedOff, OnceStartedItGetsOneOnDisableAndNoCallsThenOneOnEnable) {
  Recorder* r = make("r");
  engine.frame(kOneStep);
  log.take();

  set(r, false);
  set(r, false);
  // The hook runs inside the call that changes the state, without waiting for a frame, and the
  // repeated call changes nothing.
  EXPECT_EQ(log.take(), (Lines{"r.onDisable"}));
  core_test::runFrames(engine, 5, kOneStep);
  EXPECT_EQ(log.take(), Lines{});

  set(r, true);
  // Comes at once here, whereas a component that has never started gets its onEnable together with
  // start.
  EXPECT_EQ(log.take(), (Lines{"r.onEnable"}));
  engine.frame(kOneStep);
  EXPECT_EQ(log.take(), (Lines{"r.fixedStep", "r.update", "r.afterUpdate"})) << "start() never runs twice";
}

INSTANTIATE_TEST_SUITE_P(Ways, SwitchedOff,
                         testing::Values(SwitchOff::NodeInactive, SwitchOff::ParentInactive,
                                         SwitchOff::ComponentDisabled));

TEST_F(CoreTest, EnableHooksFollowTheCombinedStateOfComponentAndNode) {
  Recorder* r = recorder("r");
  engine.frame(kOneStep);
  log.take();

  r->node().setActive(false);
  r->setEnabled(false);  // already not running: nothing more to say
  r->node().setActive(true);
  // Switching the node back on brings no onEnable, since the component itself is still disabled;
  // both must be on.
  EXPECT_EQ(log.take(), (Lines{"r.onDisable"}));
  r->setEnabled(true);
  EXPECT_EQ(log.take(), (Lines{"r.onEnable"}));
  EXPECT_TRUE(r->isActiveAndEnabled());

  // A component switched off in the same pass before its turn gets no update.
  Recorder* second = recorder("second");
  engine.frame(kOneStep);
  log.take();
  // r was created first and so updates first. second has had its fixedStep by then, but gets
  // onDisable in place of update and afterUpdate.
  r->whenUpdate = [&] { second->node().setActive(false); };
  engine.frame(kOneStep);
  EXPECT_EQ(log.take(), (Lines{"r.fixedStep", "second.fixedStep", "r.update", "second.onDisable", "r.afterUpdate"}));
}

}  // namespace
