/*
 * Feeds touch, mouse and key events to a PointerTracker and checks the snapshot it gives. In the
 * table-driven part a case is a list of frames: the runner opens each with beginFrame, plays its
 * events and writes the snapshot down as a short string, so a whole gesture is compared as one
 * list. Fingers and mouse share one pointer: the finger that took it keeps it until its own up or
 * cancel, and other input is ignored meanwhile.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/pointer_tracker.h"

namespace {

using namespace engine;

// One frame's events, then what the snapshot says: "down"/"up", "pressed", "released", "@x,y".
using Events = std::function<void(PointerTracker&)>;

// The words come in a fixed order, whatever the order of the events, and coordinates lose their
// fraction.
std::string describe(const InputSnapshot& s) {
  const PointerState& p = s.pointer;
  std::string out = p.down ? "down" : "up";
  if (p.pressed) out += " pressed";
  if (p.released) out += " released";
  out += " @" + std::to_string(static_cast<int>(p.position.x)) + "," + std::to_string(static_cast<int>(p.position.y));
  return out;
}

struct Case {
  // Also becomes the test's name suffix, so GoogleTest needs it unique and free of spaces and
  // punctuation.
  const char* name;
  std::vector<Events> frames;
  // One string for each entry of frames, in the same order.
  std::vector<std::string> expected;
};

// GoogleTest prints a parameter through this operator, so a failure shows the case name instead of
// raw bytes.
std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

class PointerTrackerCases : public ::testing::TestWithParam<Case> {};

TEST_P(PointerTrackerCases, GiveTheSnapshotOfEachFrame) {
  const Case& c = GetParam();
  PointerTracker tracker;
  std::vector<std::string> seen;
  for (const Events& frame : c.frames) {
    // Has to come before the frame's events: it clears the last frame's edges, while the held
    // state and position carry over. Called after them, it would wipe out the press just made.
    tracker.beginFrame();
    frame(tracker);
    seen.push_back(describe(tracker.snapshot()));
  }
  EXPECT_EQ(seen, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pointer, PointerTrackerCases,
    ::testing::Values(
        Case{"FingerPressHoldsAndReleases",
             {[](PointerTracker& t) { t.fingerDown(7, {10, 20}); }, [](PointerTracker& t) { t.fingerMove(7, {15, 25}); },
              [](PointerTracker& t) { t.fingerUp(7, {16, 26}); }, [](PointerTracker&) {}},
             {"down pressed @10,20", "down @15,25", "up released @16,26", "up @16,26"}},
        // A press must act in the frame it began, even when the release came before that frame ran.
        Case{"PressAndReleaseInOneFrameIsATap",
             {[](PointerTracker& t) {
                t.fingerDown(1, {50, 60});
                // The finger is up again when the snapshot is taken, so down is false while both
                // edges are set.
                t.fingerUp(1, {50, 60});
              },
              [](PointerTracker&) {}},
             {"up pressed released @50,60", "up @50,60"}},
        Case{"SecondFingerIsNotThePointer",
             {[](PointerTracker& t) { t.fingerDown(1, {10, 10}); },
              [](PointerTracker& t) {
                t.fingerDown(2, {90, 90});
                t.fingerMove(2, {95, 95});
                // Finger 2 never owned the pointer, so its up gives no release and the position
                // stays at 10,10, not 95,95.
                t.fingerUp(2, {95, 95});
              },
              [](PointerTracker& t) { t.fingerUp(1, {12, 12}); }},
             {"down pressed @10,10", "down @10,10", "up released @12,12"}},
        Case{"MouseCannotTakeAFingersPointer",
             {[](PointerTracker& t) { t.fingerDown(3, {10, 10}); },
              [](PointerTracker& t) {
                t.mouseMove({80, 80});
                t.mouseDown({80, 80});
                // Finger 3 still holds the pointer, so this mouse click leaves no edge and does
                // not move it from 10,10.
                t.mouseUp({80, 80});
              },
              [](PointerTracker& t) { t.fingerUp(3, {10, 10}); }},
             {"down pressed @10,10", "down @10,10", "up released @10,10"}},
        Case{"MouseShowsWhereItIsAndPressesWithTheLeftButton",
             {[](PointerTracker& t) { t.mouseMove({30, 40}); }, [](PointerTracker& t) { t.mouseDown({31, 41}); },
              [](PointerTracker& t) { t.mouseUp({33, 43}); }, [](PointerTracker& t) { t.mouseUp({34, 44}); }},
             {"up @30,40", "down pressed @31,41", "up released @33,43", "up @33,43"}},
        // The system took the touch (a gesture, a call): no release edge, so no button sees a tap.
        Case{"CancelledTouchLetsGoWithoutATap",
             {[](PointerTracker& t) { t.fingerDown(4, {20, 20}); }, [](PointerTracker& t) { t.fingerCancel(4); },
              [](PointerTracker& t) { t.fingerDown(5, {60, 60}); }},
             {"down pressed @20,20", "up @20,20", "down pressed @60,60"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(PointerTracker, KeysAndQuitLastTheirFrame) {
  PointerTracker tracker;
  // No beginFrame comes first: a new tracker takes events straight away.
  tracker.key(Key::Space);
  tracker.quit();
  EXPECT_TRUE(tracker.snapshot().keysPressed[static_cast<std::size_t>(Key::Space)]);
  EXPECT_TRUE(tracker.snapshot().quitRequested);
  tracker.beginFrame();
  EXPECT_FALSE(tracker.snapshot().keysPressed[static_cast<std::size_t>(Key::Space)]);
}

}  // namespace
