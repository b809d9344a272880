#include <string>
#include <vector>

#include "tests/engine/tween/tween_fixture.h"
#include "tests/param_names.h"

namespace tweentest {
namespace {

using test_names::PrintTo;

using namespace engine;

TEST_F(TweenTest, KillWithoutCompletingStopsWhereItIsAndNeverCallsBack) {
  Node& n = node();
  bool called = false;
  Tween t = tween::move(n, glm::vec3(1, 0, 0), 0.5f).onComplete([&] { called = true; });
  frames(10);
  const glm::vec3 at = n.position();
  t.kill();
  EXPECT_FALSE(t.active());
  frames(30);
  EXPECT_EQ(n.position(), at);
  EXPECT_FALSE(called);
  t.kill(true);  // an inactive handle does nothing
  EXPECT_FALSE(called);
}

TEST_F(TweenTest, KillWithCompletionJumpsToTheEndAndCallsBackAtOnce) {
  Node& n = node("n", glm::vec3(0, 1, 0));
  int called = 0;
  Tween waiting = tween::punchScale(n, glm::vec3(1), 0.5f).setDelay(1).onComplete([&] { ++called; });
  Tween moving = tween::move(n, glm::vec3(1, 0, 0), 0.5f).onComplete([&] { ++called; });
  frames(10);
  moving.kill(true);
  waiting.kill(true);  // never started: its end is its start scale
  EXPECT_EQ(called, 2);
  EXPECT_EQ(n.position(), glm::vec3(1, 0, 0));
  EXPECT_EQ(n.localScale(), glm::vec3(1));
  frames(60);
  EXPECT_EQ(called, 2);
}

TEST_F(TweenTest, KillTweensOfATargetSparesTheOthers) {
  Node& a = node("a");
  Node& b = node("b");
  tween::move(a, glm::vec3(1, 0, 0), 0.5f);
  tween::scale(a, 2.0f, 0.5f);
  Sequence s = tween::sequence(engine);
  s.append(tween::moveY(a, 3, 0.5f));
  tween::move(b, glm::vec3(1, 0, 0), 0.5f);
  EXPECT_EQ(tween::killTweensOf(a), 3);
  EXPECT_FALSE(s.active());
  frames(30);
  EXPECT_EQ(a.position(), glm::vec3(0));
  EXPECT_EQ(a.localScale(), glm::vec3(1));
  EXPECT_EQ(b.position(), glm::vec3(1, 0, 0));
}

TEST_F(TweenTest, ClearMidFlightStopsEverythingResetsSettingsAndStaysUsable) {
  Node& a = node("a");
  bool called = false;
  tween::setDefaultEase(engine, Ease::Linear);
  Tween t = tween::move(a, glm::vec3(1, 0, 0), 0.5f).onComplete([&] { called = true; });
  Sequence s = tween::sequence(engine);
  s.append(tween::scale(a, 2.0f, 0.5f)).appendCallback([&] { called = true; });
  frames(10);
  const glm::vec3 at = a.position();
  tween::clear(engine);
  EXPECT_EQ(tween::activeCount(engine), 0u);
  EXPECT_FALSE(t.active());
  EXPECT_FALSE(s.active());
  frames(60);
  EXPECT_EQ(a.position(), at);
  EXPECT_FALSE(called);
  tween::move(a, glm::vec3(0, 0, 0), 0.5f);
  frames(15);
  EXPECT_NEAR(a.position().x, at.x * 0.25f, 1e-3f);  // out-quad again: three quarters of the way back
  frames(15);
  EXPECT_EQ(a.position(), glm::vec3(0));
}

enum class Wipe { Clear, KillAll };
void PrintTo(Wipe w, std::ostream* os) { *os << (w == Wipe::Clear ? "Clear" : "KillAll"); }

class WipeFromACallback : public TweenTest, public ::testing::WithParamInterface<Wipe> {};

TEST_P(WipeFromACallback, StopsTheOthersEvenInTheSameUpdateAndKeepsTweensMadeAfterIt) {
  Node& a = node("a");
  Node& b = node("b");
  Node& c = node("c");
  std::vector<std::string> log;
  tween::move(a, glm::vec3(1, 0, 0), 0.5f).onComplete([&] {
    log.push_back("a");
    if (GetParam() == Wipe::Clear)
      tween::clear(engine);
    else
      tween::killAll(engine);
    tween::move(c, glm::vec3(5, 0, 0), 0.25f).onComplete([&] { log.push_back("c"); });
  });
  // Completes in the same update as the first, after it.
  tween::move(b, glm::vec3(1, 0, 0), 0.5f).onComplete([&] { log.push_back("b"); });
  Sequence s = tween::sequence(engine);
  s.append(tween::moveY(b, 1, 0.5f)).appendCallback([&] { log.push_back("sequence"); });
  frames(30);
  EXPECT_EQ(log, std::vector<std::string>{"a"});
  EXPECT_EQ(tween::activeCount(engine), 1u);
  frames(15);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(c.position().x, 5.0f);
}

INSTANTIATE_TEST_SUITE_P(ClearOrKillAll, WipeFromACallback, ::testing::Values(Wipe::Clear, Wipe::KillAll));

TEST_F(TweenTest, ASequenceCallbackMayClearTheManagerThatRunsIt) {
  Node& a = node("a");
  bool after = false;
  Sequence s = tween::sequence(engine);
  s.append(tween::moveX(a, 1, 0.25f))
      .appendCallback([this] { tween::clear(engine); })
      .appendCallback([&] { after = true; })
      .append(tween::moveX(a, 5, 0.25f));
  frames(30);
  EXPECT_FALSE(after);
  EXPECT_FALSE(s.active());
  EXPECT_EQ(a.position().x, 1.0f);
}

TEST_F(TweenTest, ACallbackKillingATweenDueInTheSameUpdateSilencesIt) {
  Node& a = node("a");
  Node& b = node("b");
  bool victimCalled = false;
  Tween victim;
  tween::move(a, glm::vec3(1, 0, 0), 0.5f).onComplete([&] { victim.kill(); });
  victim = tween::move(b, glm::vec3(1, 0, 0), 0.5f).onComplete([&] { victimCalled = true; });
  frames(30);
  EXPECT_FALSE(victim.active());
  EXPECT_FALSE(victimCalled);
  EXPECT_LT(b.position().x, 1.0f);
}

TEST_F(TweenTest, ATweenOfADestroyedNodeIsDroppedWithoutTouchingItOrCallingBack) {
  Node& doomed = node("doomed");
  Node& other = node("other");
  bool called = false;
  tween::move(doomed, glm::vec3(1, 0, 0), 0.5f).onComplete([&] { called = true; });
  tween::punchScale(doomed, glm::vec3(1), 0.5f);
  Sequence s = tween::sequence(engine);
  s.append(tween::moveX(other, 1, 0.25f)).append(tween::moveY(doomed, 1, 0.25f)).appendCallback([&] { called = true; });
  frames(5);
  engine.scene().destroy(&doomed);
  frames(60);  // the node is freed at the end of the first of these frames; ASan watches the rest
  EXPECT_FALSE(called);
  EXPECT_FALSE(s.active());
  EXPECT_EQ(tween::activeCount(engine), 0u);
}

TEST_F(TweenTest, AValueTweenStopsWritingOnceItsOwnerIsDestroyed) {
  Holder* h = node().addComponent<Holder>();
  bool called = false;
  int writes = 0;
  tween::to(*h, [h] { return h->value; }, [h, &writes](float v) { h->value = v; ++writes; }, 1.0f, 0.5f)
      .onComplete([&] { called = true; });
  frames(5);
  EXPECT_EQ(writes, 5);
  engine.scene().destroy(h);
  frames(60);
  EXPECT_LE(writes, 6);  // at most the frame of the destroy call, before the component is freed
  EXPECT_FALSE(called);
}

TEST_F(TweenTest, ABoundTweenIsDroppedWithItsOwner) {
  Node& moved = node("moved");
  Holder* owner = node("owner").addComponent<Holder>();
  bool called = false;
  tween::move(moved, glm::vec3(1, 0, 0), 0.5f).bindTo(*owner).onComplete([&] { called = true; });
  frames(5);
  engine.scene().destroy(owner);
  frames(60);
  EXPECT_FALSE(called);
  EXPECT_LT(moved.position().x, 1.0f);
  EXPECT_EQ(tween::activeCount(engine), 0u);
}

TEST(TweenHandles, AHandleFromAnEarlierEngineIsInactiveInALaterOne) {
  Tween old;
  {
    Engine first(1);
    Node* n = first.scene().createNode("n");
    old = tween::move(*n, glm::vec3(1, 0, 0), 5);
    EXPECT_TRUE(old.active());
  }
  Engine second(1);
  Node* n = second.scene().createNode("n");
  Tween fresh = tween::move(*n, glm::vec3(1, 0, 0), 5);
  EXPECT_TRUE(fresh.active());
  EXPECT_FALSE(old.active());
  old.kill();
  EXPECT_TRUE(fresh.active());
}

}  // namespace
}  // namespace tweentest
