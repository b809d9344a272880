// The level: its events, its states, the four play handlers added and removed together, and the
// developer keys in every state.
#include "tests/game/flow/path_fixture.h"
#include "tests/param_names.h"

namespace Quorral::testing {
namespace {

using test_names::PrintTo;

class LevelTest : public PathTest {
protected:
  void SetUp() override {
    subs.push_back(level->OnLevelLoaded.listen([this] { levelLog.push_back("loaded"); }));
    subs.push_back(level->OnLevelCompleted.listen([this] { levelLog.push_back("completed"); }));
    subs.push_back(level->OnLevelLosing.listen([this] { levelLog.push_back("losing"); }));
    subs.push_back(level->OnCoinsAvailable.listen([this](int c) { levelLog.push_back("coins " + std::to_string(c)); }));
    subs.push_back(level->OnProgressUpdated.listen([this](LevelProgress p) { progress.push_back(p); }));
  }
  std::vector<std::string> levelLog;
  std::vector<LevelProgress> progress;
};

TEST_F(LevelTest, ReportsProgressWhilePlayingAndCompletesWithTheCharacterSwitchedOff) {
  addWaypoint({0, 0, 0});
  addWaypoint({0, 0, -4});
  frames(1);
  EXPECT_EQ(levelLog, (std::vector<std::string>{"loaded"}));
  EXPECT_EQ(level->CurrentState(), Level::State::Loaded);
  EXPECT_EQ(level->Progress(), (LevelProgress{0, 0, 100}));
  level->Setup(camera);
  EXPECT_TRUE(progress.empty()) << "not listening before the start tap";
  level->StartLevel();
  EXPECT_EQ(level->CurrentState(), Level::State::Playing);
  EXPECT_FALSE(character->Locked());
  ASSERT_TRUE(runUntil([&] { return level->CurrentState() == Level::State::Completed; }));
  EXPECT_EQ(levelLog, (std::vector<std::string>{"loaded", "completed"}));
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front(), (LevelProgress{0, 0, 4}));
  EXPECT_GT(progress.back().CurrentValue, 3.8f);
  EXPECT_TRUE(character->Locked()) << "switched off on completion";

  character->Kill();  // a death after the completion
  frames(5);
  EXPECT_EQ(levelLog, (std::vector<std::string>{"loaded", "completed"}));
  EXPECT_EQ(level->CurrentState(), Level::State::Completed);
}

TEST_F(LevelTest, ADeathLosesOnceAndLaterReportsAreIgnored) {
  addWaypoint({0, 0, 0});
  addWaypoint({0, 0, -4});
  setUpAndStart();
  frames(5);
  character->Kill();
  EXPECT_EQ(levelLog, (std::vector<std::string>{"loaded", "losing"}));
  EXPECT_EQ(level->CurrentState(), Level::State::Lost);
  EXPECT_FALSE(handler->InProcessing());
  const std::size_t reports = progress.size();
  handler->OnLevelCompleted.raise();
  handler->OnDistanceTraveled.raise(3, 4);
  handler->OnHittingInBonusGame.raise(10);
  EXPECT_EQ(levelLog, (std::vector<std::string>{"loaded", "losing"}));
  EXPECT_EQ(progress.size(), reports);
}

TEST_F(LevelTest, CoinsOfAtLeastOneArePassedOnAndStopLevelRaisesNothing) {
  addWaypoint({0, 0, 0});
  addWaypoint({0, 0, -40});
  setUpAndStart();
  handler->OnHittingInBonusGame.raise(0);
  handler->OnHittingInBonusGame.raise(-3);
  handler->OnHittingInBonusGame.raise(1);
  EXPECT_EQ(levelLog, (std::vector<std::string>{"loaded", "coins 1"}));
  level->StopLevel();
  EXPECT_EQ(level->CurrentState(), Level::State::Stopped);
  EXPECT_FALSE(handler->InProcessing());
  EXPECT_TRUE(character->Locked());
  handler->OnHittingInBonusGame.raise(5);
  EXPECT_EQ(levelLog, (std::vector<std::string>{"loaded", "coins 1"}));
}

// The developer keys act in every state and leave the play handlers alone.
struct KeysCase {
  const char* name;
  Level::State state;
  float maxAfterOne;  // MaxValue sent with digit 1
};
class DeveloperKeys : public LevelTest, public ::testing::WithParamInterface<KeysCase> {};

TEST_P(DeveloperKeys, RaiseTheirEventsDirectlyInAnyState) {
  addWaypoint({0, 0, 0});
  addWaypoint({0, 0, -40});
  frames(1);
  level->Setup(camera);
  const Level::State state = GetParam().state;
  if (state != Level::State::Loaded) level->StartLevel();
  if (state == Level::State::Lost) character->Kill();
  if (state == Level::State::Stopped) level->StopLevel();
  if (state == Level::State::Completed) handler->OnLevelCompleted.raise();
  ASSERT_EQ(level->CurrentState(), state);
  const bool processing = handler->InProcessing();
  levelLog.clear();
  progress.clear();

  press(engine::Key::Num1);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front(), (LevelProgress{10, 0, GetParam().maxAfterOne}));
  progress.clear();
  press(engine::Key::Num2);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front().CurrentValue, 20);
  press(engine::Key::Space);
  press(engine::Key::Backspace);
  EXPECT_EQ(levelLog, (std::vector<std::string>{"completed", "losing"}));
  EXPECT_EQ(level->CurrentState(), state) << "the keys change no state";
  EXPECT_EQ(handler->InProcessing(), processing) << "nor stop the handler";
}

INSTANTIATE_TEST_SUITE_P(States, DeveloperKeys,
                         ::testing::Values(KeysCase{"Loaded", Level::State::Loaded, 100},
                                           KeysCase{"Playing", Level::State::Playing, 0},
                                           KeysCase{"Completed", Level::State::Completed, 0},
                                           KeysCase{"Lost", Level::State::Lost, 0},
                                           KeysCase{"Stopped", Level::State::Stopped, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Quorral::testing
