#include <gtest/gtest.h>

#include <set>

#include "game/base/settings.h"
#include "game/base/statistics.h"
#include "tests/game/flow/flow_fixture.h"
#include "tests/param_names.h"

namespace {

using namespace Quorral;

using test_names::PrintTo;
using flow_test::FlowFixture;

struct GameFlow : FlowFixture {
  using FlowFixture::FlowFixture;
};

TEST_F(GameFlow, ANewPlayerGetsTheFirstTemplateThenTheNextAndSeesTheNumbersRise) {
  untilLoaded();
  ASSERT_NE(level(), nullptr);
  EXPECT_EQ(level()->templateIndex, 0);
  EXPECT_EQ(level()->node().name(), "level_01");
  EXPECT_EQ(level()->node().position(), glm::vec3(0, 0, -5)) << "placed at the level parent";
  EXPECT_EQ(level()->setups, 1);
  EXPECT_EQ(level()->camera, camera);
  EXPECT_TRUE(camera->active);
  EXPECT_EQ(time.resumes, 1);
  EXPECT_TRUE(game().IsShown());
  EXPECT_TRUE(game().StartButton()->IsShown());
  EXPECT_EQ(game().currentLevelOnProgressbar->text, "1");

  tap("StartButton");
  EXPECT_EQ(level()->starts, 1);
  EXPECT_FALSE(game().StartButton()->IsShown());

  win();
  EXPECT_EQ(Statistics::CurrentLevelNumber(), 1);
  EXPECT_EQ(Statistics::Level(), 2);
  EXPECT_FALSE(game().IsShown());
  EXPECT_TRUE(victory().IsShown());
  EXPECT_EQ(victory().completedLevelNumberText->text, "LEVEL 1 COMPLETED") << "the level just won";
  EXPECT_TRUE(fireworks->node().activeSelf());
  EXPECT_TRUE(fireworks->isPlaying());

  tap("ContinueButton");
  EXPECT_TRUE(victory().IsShown()) << "the victory window waits for the next level";
  untilLoaded();
  EXPECT_EQ(level()->templateIndex, 1);
  EXPECT_EQ(levelCount(), 1);
  EXPECT_FALSE(victory().IsShown());
  EXPECT_EQ(game().currentLevelText->text, "LEVEL 2");
  EXPECT_EQ(game().currentLevelOnProgressbar->text, "2");
  EXPECT_EQ(game().nextLevelOnProgressbar->text, "3");
  EXPECT_FALSE(fireworks->node().activeSelf()) << "the fireworks stop when the next level is loaded";
}

TEST_F(GameFlow, WinningTheLastTemplateSetsTheFlagAndLaterLevelsNeverRepeatWithinACycle) {
  untilLoaded();
  std::vector<int> played;
  for (int win = 0; win < 3 + 3 * 4; ++win) {
    played.push_back(level()->templateIndex);
    EXPECT_EQ(Statistics::AllLevelsCompleted(), win >= 3) << "after " << win << " wins";
    this->win();
    tap("ContinueButton");
    untilLoaded();
  }
  EXPECT_EQ(std::vector<int>(played.begin(), played.begin() + 3), (std::vector<int>{0, 1, 2}));
  // The draws begin with the win of the last template; each run of three holds every index once.
  for (std::size_t cycle = 3; cycle + 3 <= played.size(); cycle += 3) {
    std::set<int> drawn(played.begin() + static_cast<long>(cycle), played.begin() + static_cast<long>(cycle + 3));
    EXPECT_EQ(drawn, (std::set<int>{0, 1, 2})) << "cycle from win " << cycle;
  }
  EXPECT_EQ(Statistics::Level(), 16);
}

TEST_F(GameFlow, ALossNeverChangesTheStoredIndexAndRestartBringsTheSameTemplate) {
  untilLoaded();
  win();
  tap("ContinueButton");
  untilLoaded();
  tap("StartButton");
  lose();
  EXPECT_EQ(Statistics::CurrentLevelNumber(), 1);
  EXPECT_EQ(Statistics::Level(), 2);
  EXPECT_FALSE(Statistics::AllLevelsCompleted());
  EXPECT_TRUE(losing().IsShown());
  EXPECT_FALSE(game().IsShown());
  EXPECT_FALSE(camera->active);
  EXPECT_EQ(camera->shakes, 1);

  tap("LosingWindow/RestartButton");
  EXPECT_FALSE(losing().IsShown());
  EXPECT_TRUE(game().IsShown());
  untilLoaded();
  EXPECT_EQ(level()->templateIndex, 1);
  EXPECT_EQ(game().currentLevelText->text, "LEVEL 2");
  EXPECT_EQ(levelCount(), 1);
}

struct HapticCase {
  const char* name;
  bool vibration;
  bool won;
  std::vector<std::string> effects;
};

class ResultHaptics : public GameFlow, public testing::WithParamInterface<HapticCase> {};

TEST_P(ResultHaptics, AWinAlwaysVibratesThirtyMillisecondsALossOnlyWithVibrationOn) {
  Settings::VibrationEnabled(GetParam().vibration);
  untilLoaded();
  GetParam().won ? win() : lose();
  std::vector<std::string> effects;
  for (auto& e : played()) effects.push_back(engine::describe(e));
  EXPECT_EQ(effects, GetParam().effects);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResultHaptics,
                         testing::Values(HapticCase{"WinVibrationOn", true, true, {"vibrate 30ms"}},
                                         HapticCase{"WinVibrationOff", false, true, {"vibrate 30ms"}},
                                         HapticCase{"LossVibrationOn", true, false, {"Failure"}},
                                         HapticCase{"LossVibrationOff", false, false, {}}),
                         screen_test::CaseName());

TEST_F(GameFlow, ARestartDuringPlayReloadsTheSameTemplateAndStopsEveryTween) {
  untilLoaded();
  tap("StartButton");
  seconds(0.5);
  engine::Ref<flow_test::StandInLevel> before(level());
  tap("GameWindow/RestartButton");
  EXPECT_EQ(engine::tween::activeCount(engine), 0u);
  const float labelAlpha = game().currentLevelText->color.a;
  EXPECT_GT(labelAlpha, 0.0f);
  EXPECT_LT(labelAlpha, 1.0f);
  untilLoaded();
  EXPECT_FALSE(before.present());
  EXPECT_EQ(level()->templateIndex, 0);
  EXPECT_EQ(game().currentLevelText->color.a, labelAlpha) << "the label stops where it was";
  EXPECT_EQ(game().currentLevelText->text, "LEVEL 1");
  EXPECT_EQ(Statistics::Level(), 1);
  EXPECT_TRUE(game().StartButton()->IsShown());
}

TEST_F(GameFlow, TwoContinueTapsWithinTheLoadWaitMakeOneLevel) {
  untilLoaded();
  int loads = 0;
  auto sub = manager->OnLevelLoaded.listen([&] { ++loads; });
  win();
  const glm::vec2 at = centreOf("ContinueButton");
  frame(engine::pointerTap(at));
  frame(engine::pointerTap(at));  // 1/60 s later: still within the 0.05 s wait
  seconds(0.5);
  EXPECT_EQ(levelCount(), 1);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(level()->templateIndex, 1);
}

TEST_F(GameFlow, LevelEventsReachTheWindowsAndTheCameraOnlyWhileTheLevelIsInPlay) {
  untilLoaded();
  tap("StartButton");
  level()->OnProgressUpdated.raise(LevelProgress{50, 0, 100});
  EXPECT_FLOAT_EQ(game().progressImage->fillAmount, 0.5f);
  level()->Character()->Lasso()->OnRotating.raise(true);
  EXPECT_TRUE(camera->throwing);
  level()->OnCoinsAvailable.raise(70);
  EXPECT_NE(game().node().findChild("CoinsPopup"), nullptr);
  EXPECT_EQ(victory().TempCoins(), 70);
  win();
  level()->OnProgressUpdated.raise(LevelProgress{100, 0, 100});
  level()->Character()->Lasso()->OnRotating.raise(false);
  EXPECT_FLOAT_EQ(game().progressImage->fillAmount, 0.5f) << "detached at the win";
  EXPECT_TRUE(camera->throwing);
  seconds(1.2);
  EXPECT_EQ(Statistics::Coins(), 70) << "the victory window claimed the coins";
}

// The game's own delays: the victory window 1 s after the win, then 1 s of coins flying.
struct TimedFlow : FlowFixture {
  TimedFlow() : FlowFixture(3, {}) {}
  struct OnDisk {
    int level, index, coins;
    bool operator==(const OnDisk&) const = default;
  };
  OnDisk onDisk() { return {saved.onDisk("Level", -1), saved.onDisk("CurrentLevelNumber", -1), saved.onDisk("Coins", -1)}; }
};

void PrintTo(const TimedFlow::OnDisk& d, std::ostream* os) {
  *os << "{Level " << d.level << ", CurrentLevelNumber " << d.index << ", Coins " << d.coins << "}";
}

TEST_F(TimedFlow, AGameStoppedAnyTimeBetweenTheWinAndTheLastFlyingCoinKeepsTheWinAndItsCoins) {
  untilLoaded();
  tap("StartButton");
  level()->OnCoinsAvailable.raise(30);  // paid, then the attempt is lost: pending until a win
  lose();
  seconds(1.2);  // the losing window's delay
  tap("LosingWindow/RestartButton");
  untilLoaded();
  tap("StartButton");
  level()->OnCoinsAvailable.raise(70);  // a later payout replaces the amount
  win();
  // What a stopped game leaves is what is on disk, at every moment of the window's wait and the claim.
  double elapsed = 0;
  for (double after : {0.0, 0.5, 1.2, 1.6, 2.5}) {
    seconds(after - elapsed);
    elapsed = after;
    EXPECT_EQ(onDisk(), (OnDisk{2, 1, 70})) << after << " s after the win";
  }
  EXPECT_EQ(victory().coinsPanel->coinsText->text, "70") << "the count ends on the stored total";
}

TEST_F(GameFlow, WithVibrationOffAStartTapGivesNoTick) {
  Settings::VibrationEnabled(false);
  untilLoaded();
  tap("StartButton");
  EXPECT_TRUE(played().empty());
}

struct OutOfRange : FlowFixture {
  OutOfRange() : FlowFixture(3) {}
};

TEST_F(OutOfRange, AStoredIndexBeyondTheListFallsBackToTheLastTemplateWithOneLine) {
  Statistics::CurrentLevelNumber(7);
  testing::internal::CaptureStderr();
  untilLoaded();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "quorral: stored CurrentLevelNumber 7 is outside the 3 level templates; playing template 2\n");
  EXPECT_EQ(level()->templateIndex, 2);
  EXPECT_EQ(Statistics::CurrentLevelNumber(), 2);
  win();
  EXPECT_TRUE(Statistics::AllLevelsCompleted()) << "the fallback was the last template";
}

TEST(LevelIndex, PlayableIndexKeepsValidOnesAndClampsTheRest) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(PlayableLevelIndex(1, 3, "x"), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  testing::internal::CaptureStderr();
  EXPECT_EQ(PlayableLevelIndex(-4, 3, "x"), 0);
  EXPECT_EQ(PlayableLevelIndex(3, 3, "x"), 2);
  EXPECT_EQ(PlayableLevelIndex(0, 0, "x"), -1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3);
}

struct DebugMode : FlowFixture {
  DebugMode() : FlowFixture(3, {0, 0}, true, 2) {}
};

TEST_F(DebugMode, EveryLoadBringsTheDebugLevelAndWinsOnlyRaiseTheShownNumber) {
  for (int i = 0; i < 3; ++i) {
    untilLoaded();
    EXPECT_EQ(level()->templateIndex, 2);
    win();
    tap("ContinueButton");
  }
  EXPECT_EQ(Statistics::CurrentLevelNumber(), 0);
  EXPECT_FALSE(Statistics::AllLevelsCompleted());
  EXPECT_EQ(Statistics::Level(), 4);
}

struct SingleTemplate : FlowFixture {
  SingleTemplate() : FlowFixture(1) {}
};

TEST_F(SingleTemplate, EveryWinStoresIndexZeroAndTheFirstSetsTheFlag) {
  for (int i = 0; i < 3; ++i) {
    untilLoaded();
    EXPECT_EQ(level()->templateIndex, 0);
    win();
    EXPECT_EQ(Statistics::CurrentLevelNumber(), 0);
    EXPECT_TRUE(Statistics::AllLevelsCompleted());
    tap("ContinueButton");
  }
}

TEST(RandomNoRepeateTest, ACycleHoldsEveryIndexOnceAndRefillsLazily) {
  engine::Random random(5);
  RandomNoRepeate picker;
  EXPECT_EQ(picker.GetAvailable(random), -1) << "nothing to draw from";
  picker.SetCount(4);
  EXPECT_EQ(picker.Available(), (std::vector<int>{0, 1, 2, 3}));
  for (int cycle = 0; cycle < 5; ++cycle) {
    std::set<int> drawn;
    for (int i = 0; i < 4; ++i) drawn.insert(picker.GetAvailable(random));
    EXPECT_EQ(drawn, (std::set<int>{0, 1, 2, 3}));
    EXPECT_TRUE(picker.Available().empty()) << "refilled only by the next draw";
  }
}

}  // namespace
