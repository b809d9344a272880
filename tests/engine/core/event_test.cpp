/*
 * Checks who gets called when an Event is raised and when a listener stops being one. A handler
 * joins either through subscribe(), which ties it to the life of an engine object, or through
 * listen(), which ties it to a Subscription token. raise() works from the list as it stood when it
 * began, but passes over objects and tokens that end before their turn. Most tests use the
 * fixture's listeners and compare the lines they logged; one uses a scene, to cover removal at the
 * end of a frame.
 */
#include <gtest/gtest.h>

#include <memory>

#include "tests/engine/core/recorder.h"

namespace {

using core_test::CoreTest;
using engine::Event;
using Lines = std::vector<std::string>;

// A subscriber that is an engine object but not in a scene: its lifetime ends with the C++ object.
struct Listener : engine::Object {
  Listener(Lines& out, std::string n) : log(&out), name(std::move(n)) {}
  void onHit(int v) {
    log->push_back(name + ".hit" + std::to_string(v));
    // Comes after the line is logged and lets a test change subscriptions or end an object in the
    // middle of a raise.
    if (then) then();
  }
  void onOther(int v) { log->push_back(name + ".other" + std::to_string(v)); }
  Lines* log;
  std::string name;
  std::function<void()> then;
};

// Members are destroyed in reverse order, so the listeners go before the event they subscribe to
// and the list they write into.
class Events : public testing::Test {
protected:
  Lines calls;
  Event<int> hit;
  Listener a{calls, "a"}, b{calls, "b"}, c{calls, "c"};
};

TEST_F(Events, ARaiseCallsTheListAsItStoodWhenItBeganInOrder) {
  hit.subscribe(&a, &Listener::onHit);
  hit.subscribe(&b, &Listener::onHit);
  a.then = [&] {
    hit.subscribe(&c, &Listener::onHit);  // joins after this raise
    hit.unsubscribe(&b, &Listener::onHit);  // still alive: called in this raise, not the next
  };
  hit.raise(1);
  EXPECT_EQ(calls, (Lines{"a.hit1", "b.hit1"}));
  calls.clear();
  a.then = nullptr;
  hit.raise(2);
  EXPECT_EQ(calls, (Lines{"a.hit2", "c.hit2"}));
}

TEST_F(Events, SubscriptionsAreRemovedByTheSamePairOnly) {
  hit.subscribe(&a, &Listener::onHit);
  hit.subscribe(&a, &Listener::onOther);
  hit.subscribe(&b, &Listener::onHit);
  hit.subscribe(&b, &Listener::onHit);  // twice: called twice, removed one at a time
  hit.unsubscribe(&a, &Listener::onHit);
  hit.unsubscribe(&b, &Listener::onHit);
  hit.unsubscribe(&c, &Listener::onHit);  // never subscribed: nothing happens
  hit.raise(3);
  EXPECT_EQ(calls, (Lines{"a.other3", "b.hit3"}));
  hit.unsubscribe(&b, &Listener::onHit);
  hit.unsubscribe(&a, &Listener::onOther);
  EXPECT_FALSE(hit.hasListeners());
}

TEST_F(Events, ASubscriberDestroyedDuringARaiseIsNotCalled) {
  auto doomed = std::make_unique<Listener>(calls, "doomed");
  hit.subscribe(&a, &Listener::onHit);
  hit.subscribe(doomed.get(), &Listener::onHit);
  // a is subscribed first, so doomed is gone before its turn comes.
  a.then = [&] { doomed.reset(); };
  hit.raise(4);  // would call into freed memory if the snapshot ignored lifetimes
  EXPECT_EQ(calls, (Lines{"a.hit4"}));
  EXPECT_EQ(hit.listenerCount(), 1u) << "the dead handler is dropped";
}

TEST_F(CoreTest, AComponentWhoseNodeWasDestroyedIsDroppedFromEvents) {
  struct Counter : engine::Component {
    int n = 0;
    void count() { ++n; }
  };
  Event<> ping;
  auto* stays = scene.createNode("stays")->addComponent<Counter>();
  auto* goes = scene.createNode("goes")->addComponent<Counter>();
  ping.subscribe(stays, &Counter::count);
  ping.subscribe(goes, &Counter::count);
  scene.destroy(&goes->node());
  ping.raise();  // marked but not yet destroyed: still called
  engine.frame(1.0 / 60);
  ping.raise();
  // stays heard both pings; goes was removed by the frame and must not be read any more.
  EXPECT_EQ(stays->n, 2);
  EXPECT_EQ(ping.listenerCount(), 1u);
}

TEST_F(Events, TokenListenersLastAsLongAsTheirToken) {
  int heard = 0;
  engine::Subscription outer;
  {
    engine::Subscription inner = hit.listen([&](int v) { heard += v; });
    hit.raise(1);
    outer = std::move(inner);  // moving keeps the listener
  }
  hit.raise(10);
  // 1 from inside the block and 10 after it: without the move, the end of inner would have
  // cancelled the listener.
  EXPECT_EQ(heard, 11);
  outer.reset();
  hit.raise(100);
  EXPECT_EQ(heard, 11);
  EXPECT_FALSE(hit.hasListeners());
}

TEST_F(Events, ATokenCancelledDuringARaiseIsNotCalledAndMayOutliveItsEvent) {
  int late = 0;
  engine::Subscription second;
  // Cancelling a token takes effect within the running raise, unlike unsubscribe(), which leaves
  // that raise's list as it was.
  engine::Subscription first = hit.listen([&](int) { second.reset(); });
  second = hit.listen([&](int) { ++late; });
  hit.raise(1);
  EXPECT_EQ(late, 0);

  engine::Subscription survivor;
  {
    Event<int> shortLived;
    survivor = shortLived.listen([](int) {});
  }
  survivor.reset();  // the event is gone: nothing to do, nothing to crash
}

TEST_F(Events, AnEventWhoseOwnerDiesInsideAHandlerFinishesTheRaiseSafely) {
  struct Owner {
    Event<int> changed;
  };
  auto owner = std::make_unique<Owner>();
  int after = 0;
  // Destroys the event while its own raise() is still running, so raise() must not depend on the
  // event's members after this handler returns.
  engine::Subscription killer = owner->changed.listen([&](int) { owner.reset(); });
  engine::Subscription next = owner->changed.listen([&](int) { ++after; });
  owner->changed.raise(1);
  EXPECT_EQ(owner, nullptr);
  EXPECT_EQ(after, 1) << "the list as it stood when the raise began";
}

TEST_F(Events, RaisingWithoutListenersDoesNothing) {
  EXPECT_FALSE(hit.hasListeners());
  hit.raise(5);
  EXPECT_TRUE(calls.empty());
}

}  // namespace
