#include <gtest/gtest.h>

#include <new>

#include "tests/engine/core/recorder.h"
#include "tests/param_names.h"

namespace {

using test_names::PrintTo;

using core_test::CoreTest;
using core_test::Recorder;
using engine::Node;
using engine::Ref;
using Lines = std::vector<std::string>;

// Only the leaving hooks: a node marked for destruction still finishes the frame it was marked in.
Lines leaving(const Lines& lines) {
  Lines out;
  // The pattern fits onDisable and onDestroy but not onEnable, and the lines keep their order.
  for (auto& l : lines)
    if (l.find(".onD") != std::string::npos) out.push_back(l);
  return out;
}

TEST_F(CoreTest, DestructionWaitsForTheEndOfTheFrameAndRunsChildrenFirst) {
  Recorder* killer = recorder("killer");
  Recorder* parent = recorder("parent");
  Recorder* child = recorder("child", &parent->node());
  Ref<Node> parentRef(&parent->node());
  Ref<Recorder> childRef(child);
  engine.frame(1.0 / 60);
  log.take();

  // Has to be sampled inside the hook, since the nodes are gone by the time frame() returns.
  bool presentInFrame = false;
  killer->whenUpdate = [&] {
    scene.destroy(&parent->node());
    presentInFrame = parentRef.present() && childRef.present() && scene.find("child") != nullptr;
  };
  engine.frame(1.0 / 60);
  EXPECT_TRUE(presentInFrame);
  EXPECT_EQ(leaving(log.take()), (Lines{"child.onDisable", "child.onDestroy", "parent.onDisable", "parent.onDestroy"}));
  EXPECT_FALSE(parentRef.present());
  // child was never passed to destroy(); it went because its node sits under parent's.
  EXPECT_FALSE(childRef.present());
  EXPECT_FALSE(childRef);
  EXPECT_EQ(childRef.get(), nullptr);
  EXPECT_EQ(scene.find("parent"), nullptr);
  EXPECT_EQ(scene.findAll<Recorder>(), std::vector<Recorder*>{killer});

  // The hook holds a pointer to parent, which no longer exists, so it must go before update runs
  // again.
  killer->whenUpdate = nullptr;
  engine.frame(1.0 / 60);
  EXPECT_EQ(leaving(log.take()), Lines{}) << "hooks run once";
}

TEST_F(CoreTest, DestroyingAComponentLeavesItsNode) {
  Recorder* a = recorder("a");
  Node* n = &a->node();
  auto* b = n->addComponent<Recorder>(log, "b");
  Ref<Recorder> aRef(a);
  engine.frame(1.0 / 60);
  log.take();
  scene.destroy(a);
  EXPECT_EQ(n->getComponent<Recorder>(), b) << "no longer found once marked";
  engine.frame(1.0 / 60);
  // a was marked between frames, so it misses all three passes and its leaving hooks follow
  // b.afterUpdate.
  EXPECT_EQ(log.take(), (Lines{"b.fixedStep", "b.update", "b.afterUpdate", "a.onDisable", "a.onDestroy"}))
      << "a destroyed component gets no more calls";
  EXPECT_FALSE(aRef.present());
  EXPECT_EQ(n->components().size(), 1u);
  EXPECT_TRUE(n->alive());
}

struct DelayCase {
  const char* name;
  float timeScale;
  // Frames run before r exists show that the delay counts from the destroy() call, not from the
  // engine's start.
  int framesBeforeCreation;
  // For the delay of 1.1 s this is 1.1 * 60 = 66 at scale 1, and 132 at scale 0.5, where a frame
  // adds only 1/120 s.
  int framesToGo;  // at 60 frames a second
};

class DelayedDestroy : public CoreTest, public testing::WithParamInterface<DelayCase> {};

TEST_P(DelayedDestroy, ANodeGoesOnceTheScaledTimeHasPassed) {
  const DelayCase& c = GetParam();
  engine.setTimeScale(c.timeScale);
  core_test::runFrames(engine, c.framesBeforeCreation);
  Recorder* r = recorder("r");
  Ref<Node> ref(&r->node());
  scene.destroy(&r->node(), 1.1);
  core_test::runFrames(engine, c.framesToGo - 1);
  EXPECT_TRUE(ref.present()) << "one frame early";
  engine.frame(1.0 / 60);
  EXPECT_FALSE(ref.present());
  const auto destroyed = std::count(log.lines.begin(), log.lines.end(), "r.onDestroy");
  EXPECT_EQ(destroyed, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, DelayedDestroy,
                         testing::Values(DelayCase{"AtOnce", 1.0f, 0, 66}, DelayCase{"Later", 1.0f, 10, 66},
                                         DelayCase{"InSlowMotion", 0.5f, 0, 132}),
                         [](const testing::TestParamInfo<DelayCase>& i) { return std::string(i.param.name); });

TEST_F(CoreTest, ADelayedDestroyOfANodeAlreadyGoneIsHarmless) {
  Recorder* r = recorder("r");
  scene.destroy(&r->node(), 0.5);
  scene.destroy(&r->node());
  core_test::runFrames(engine, 60);
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "r.onDestroy"), 1);
}

TEST_F(CoreTest, HooksMayDestroyMoreAndEverythingGoesInTheSameFrame) {
  Recorder* first = recorder("first");
  Recorder* second = recorder("second");
  Recorder* third = recorder("third");
  Recorder* child = recorder("child", &first->node());
  Ref<Recorder> secondRef(second), thirdRef(third);
  engine.frame(1.0 / 60);
  log.take();

  // first's destruction takes second with it; second destroys its own node again and a component of
  // first's child that is already on its way; child destroys its parent again.
  first->whenDestroy = [&] { scene.destroy(&second->node()); };
  second->whenDestroy = [&] {
    scene.destroy(&second->node());
    // Marks the component and not its node, which is why find("third") still succeeds below.
    scene.destroy(third);
  };
  child->whenDestroy = [&] {
    scene.destroy(&first->node());
    scene.destroy(child);
  };
  // child's hook runs first and marks first again, then first's hook marks second, whose hook
  // marks third. Marks made during the removal must be worked off before frame() returns, and
  // repeated ones must not run a hook twice.
  first->whenUpdate = [&] {
    scene.destroy(&first->node());
    scene.destroy(&first->node());
  };
  engine.frame(1.0 / 60);
  const Lines lines = log.take();
  for (const char* name : {"first", "second", "third", "child"})
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(name) + ".onDestroy"), 1) << name;
  EXPECT_FALSE(secondRef.present());
  EXPECT_FALSE(thirdRef.present());
  EXPECT_TRUE(scene.find("third")) << "only third's component was destroyed";
  EXPECT_EQ(scene.componentCount(), 0u);
}

TEST_F(CoreTest, ANodeMarkedInItsOwnFixedStepIsGoneAfterThatFrame) {
  Recorder* r = recorder("r");
  recorder("watcher");
  engine.frame(0.02);
  r->whenFixedStep = [&] { scene.destroy(&r->node()); };
  Ref<Recorder> ref(r);
  engine.frame(0.04);  // two fixed steps, both marking
  EXPECT_FALSE(ref.present());
  EXPECT_EQ(leaving(log.take()), (Lines{"r.onDisable", "r.onDestroy"}));
  engine.frame(0.04);
  EXPECT_EQ(log.take(), (Lines{"watcher.fixedStep", "watcher.fixedStep", "watcher.update", "watcher.afterUpdate"}));
}

// A Ref is the identity of one object's life, not of an address that a later object may reuse.
TEST(RefIdentity, RefsAreEqualExactlyWhenTheyNameTheSameObjectsLife) {
  struct Thing : engine::Object {};
  alignas(Thing) unsigned char storage[sizeof(Thing)];
  auto* first = new (storage) Thing();
  Ref<Thing> a(first), b(first);
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a == first);
  // The object was built in borrowed storage, so its destructor is called by hand and the bytes
  // stay for the next one.
  first->~Thing();
  // The same address now standing for a different object, as an allocator may hand it out again.
  auto* later = new (storage) Thing();
  EXPECT_FALSE(a == later) << "a dead object's Ref matched its successor at the same address";
  EXPECT_FALSE(a == Ref<Thing>(later));
  EXPECT_TRUE(a == b);  // still one identity, though gone
  later->~Thing();
  EXPECT_TRUE(Ref<Thing>() == static_cast<Thing*>(nullptr));
  // A Ref whose object is gone reads as false and its get() gives null, yet it does not equal
  // null, unlike the empty Ref above.
  EXPECT_FALSE(a == static_cast<Thing*>(nullptr));
}

}  // namespace
