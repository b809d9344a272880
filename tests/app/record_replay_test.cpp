// --record: a session's input written as a script replays headless to the same trace, frame for
// frame. The recording path is the one a window uses (it records what each frame finally gets), so
// no window is needed to drive it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/session.h"
#include "tests/engine/store/temp_folder.h"
#include "tests/param_names.h"

namespace {

using test_names::PrintTo;

struct RecordCase {
  const char* name;
  const char* script;  // under data/scripts, or empty
  bool autoplay;       // the bot's presses are recorded like a player's
  bool sandbox;        // the sandbox, else the game with its windows
  std::uint64_t seed = 7;
  long long frames = 300;
};

std::vector<nlohmann::json> run(app::Options o, const std::string& save) {
  o.headless = true;
  o.savePath = save;
  o.untilEvent = "never";  // a trace in memory only
  std::remove(save.c_str());
  app::Session session(o);
  engine::Problems problems;
  EXPECT_TRUE(session.prepare(problems)) << problems.text();
  EXPECT_EQ(session.runHeadless(), 0);
  return session.trace()->events();
}

// A folder of its own: other checkouts may run this same test at the same time.
class RecordReplay : public store_test::TempFolder, public testing::WithParamInterface<RecordCase> {};

TEST_P(RecordReplay, TheRecordingReplaysToTheSameTraceFrameForFrame) {
  const std::string folder = dir.string() + "/", name = GetParam().name;
  const std::string recording = folder + "quorral_recorded_" + name + ".jsonl";
  app::Options first;
  first.seed = GetParam().seed;
  first.frames = GetParam().frames;
  if (*GetParam().script) first.inputPath = std::string(QUORRAL_DATA_DIR) + "/scripts/" + GetParam().script;
  first.autoplay = GetParam().autoplay;
  first.sandbox = GetParam().sandbox;
  first.recordPath = recording;
  const auto original = run(first, folder + "quorral_record_a_" + name);

  std::ifstream in(recording);
  std::string header;
  std::getline(in, header);
  EXPECT_EQ(header, "# recorded input; replay: quorral --headless --input FILE --seed " + std::to_string(first.seed) +
                        " --window 540x960");

  app::Options second;
  second.seed = first.seed;
  second.frames = first.frames;
  second.inputPath = recording;
  second.sandbox = GetParam().sandbox;
  const auto replayed = run(second, folder + "quorral_record_b_" + name);
  int throws = 0;
  for (auto& e : original) throws += e["event"] == "Lasso.OnThrowing";
  EXPECT_GT(throws, 0) << "the recorded session should do something worth replaying";
  // Every record after the run header, which names the script it was given.
  ASSERT_EQ(original.size(), replayed.size());
  ASSERT_EQ(original[0]["event"], "run");
  for (std::size_t i = 1; i < original.size(); ++i) EXPECT_EQ(original[i].dump(), replayed[i].dump()) << "event " << i;
}

INSTANTIATE_TEST_SUITE_P(Sessions, RecordReplay,
                         testing::Values(RecordCase{"Script", "sandbox_catch_and_hurl.jsonl", false, true},
                                         RecordCase{"GameByTheBot", "", true, false},
                                         // The bot aims at an enemy on the screen's left edge at frame 350.
                                         RecordCase{"BotPressOnTheEdge", "", true, false, 4, 420}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecordReplay, AnUnwritableRecordingStopsTheSessionWithTheFileNamed) {
  app::Options o;
  o.headless = true;
  o.recordPath = "/nonexistent-folder/recording.jsonl";
  o.savePath = testing::TempDir() + "quorral_record_c";
  app::Session session(o);
  engine::Problems problems;
  EXPECT_FALSE(session.prepare(problems));
  EXPECT_EQ(problems.text(), "/nonexistent-folder/recording.jsonl: cannot write the recording (No such file or directory)");
  EXPECT_EQ(session.exitCode(), 1);
}

}  // namespace
