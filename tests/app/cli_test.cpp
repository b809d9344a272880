// The executable's command line: bad flags are named in one line and exit 2; a headless run works.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>
#include <sys/wait.h>
#include "tests/param_names.h"

using test_names::PrintTo;

namespace {


struct RunResult {
  // Stays -1 when the command can't be started. An exit status runs from 0 to 255, so -1 can't
  // pass for one.
  int status = -1;
  std::string out, err;
};

// A file that can't be opened reads as an empty string, so callers see a missing file as one with
// no text.
std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

RunResult run(const std::string& args, const std::string& environment = "") {
  // One stderr file per test: ctest runs them side by side.
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string tag = std::string(info->test_suite_name()) + "_" + info->name();
  for (char& c : tag)
    if (c == '/') c = '_';
  const std::string errPath = testing::TempDir() + "quorral_cli_" + tag + ".err";
  const std::string cmd = environment + std::string(QUORRAL_BINARY) + " " + args + " 2>" + errPath;
  RunResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 512> buf{};
  while (fgets(buf.data(), buf.size(), p)) r.out += buf.data();
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.err = slurp(errPath);
  return r;
}

// Counts line ends, not lines: "a\n" gives 1, but "a" without its newline gives 0. A message
// expected to be one line must therefore end in a newline.
int lines(const std::string& s) {
  int n = 0;
  for (char c : s) n += c == '\n';
  return n;
}

}  // namespace

struct BadFlagCase {
  // Used as the last part of the test's name, so it must be unique among the cases and hold only
  // letters, digits or underscores.
  const char* name;
  const char* args;
  const char* mentioned;  // what the one line must name
};

class BadFlag : public testing::TestWithParam<BadFlagCase> {};

TEST_P(BadFlag, PrintsOneLineNamingItAndExitsTwo) {
  auto [name, args, mentioned] = GetParam();
  // The three checks belong together: status 2 tells a refusal from a crash, the count rules out a
  // usage text printed after it, and the search ties the message to this flag or value.
  RunResult r = run(args);
  EXPECT_EQ(r.status, 2) << args;
  EXPECT_EQ(lines(r.err), 1) << r.err;
  EXPECT_NE(r.err.find(mentioned), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cli, BadFlag,
    testing::Values(BadFlagCase{"Unknown", "--bogus", "--bogus"},
                    BadFlagCase{"FramesNotANumber", "--headless --frames abc", "frames"},
                    BadFlagCase{"FramesNegative", "--headless --frames -3", "from 0 to 60000000, got '-3'"},
                    BadFlagCase{"FramesPast64Bits", "--headless --frames 99999999999999999999", "from 0 to 60000000"},
                    BadFlagCase{"FramesInHex", "--headless --frames 0x10", "got '0x10'"},
                    BadFlagCase{"BenchFramesNone", "--bench-frames 0", "from 1 to 60000000"},
                    BadFlagCase{"WindowWithoutHeight", "--window 12", "--window"},
                    BadFlagCase{"WindowHeightMissing", "--window 540x", "--window"},
                    BadFlagCase{"SeedNotANumber", "--seed x", "seed"},
                    BadFlagCase{"UnknownDemo", "--demo nothing", "nothing"},
                    BadFlagCase{"ScreenshotHeadless", "--headless --screenshot a.png", "--screenshot"},
                    BadFlagCase{"UntilAnEventNoRunWrites", "--headless --until Enemy.Killed", "Enemy.Killed"},
                    BadFlagCase{"WatchWithoutALevel", "--watch", "--watch"},
                    BadFlagCase{"WatchHeadless", "--headless --level level_01 --watch", "--watch"},
                    BadFlagCase{"LevelAndSandbox", "--level level_01 --sandbox", "--sandbox"}),
    [](const testing::TestParamInfo<BadFlagCase>& i) { return std::string(i.param.name); });

TEST(Cli, VersionAndHelpExitZero) {
  RunResult v = run("--version");
  EXPECT_EQ(v.status, 0);
  // The trailing space asks for something after the name but leaves the version itself open, so a
  // new version doesn't break the test.
  EXPECT_NE(v.out.find("quorral "), std::string::npos);
  RunResult h = run("--help");
  EXPECT_EQ(h.status, 0);
  EXPECT_NE(h.out.find("--headless"), std::string::npos);
}

TEST(Cli, HeadlessRunOfSixHundredFramesExitsZero) {
  // The tests here use different save names, since two running at once on the same file would mix
  // their progress.
  const std::string save = testing::TempDir() + "quorral_cli_progress";
  RunResult r = run("--headless --frames 600 --save " + save);
  EXPECT_EQ(r.status, 0) << r.err;
}

// Any record a run writes can be waited for, the flow's and the windows' as well as the play's.
struct UntilCase {
  const char* name;
  const char* script;  // under data/scripts
  const char* sandbox;
  const char* event;
};

class Until : public testing::TestWithParam<UntilCase> {};

TEST_P(Until, StopsTheRunAtTheFirstEventOfThatName) {
  const UntilCase& c = GetParam();
  const std::string dir = testing::TempDir();
  const std::string tag = c.name;
  const std::string trace = dir + "quorral_until_trace_" + tag + ".jsonl", save = dir + "quorral_until_progress_" + tag;
  std::filesystem::remove(save);
  RunResult r = run(std::string("--headless ") + c.sandbox + " --frames 1800 --save " + save + " --input " +
                    QUORRAL_DATA_DIR + "/scripts/" + c.script + " --trace " + trace + " --until " + c.event);
  ASSERT_EQ(r.status, 0) << r.err;
  // The run ends with the frame in which the first such record was traced.
  std::ifstream in(trace);
  std::string line;
  long long firstFrame = -1, lastFrame = -1;
  while (std::getline(in, line)) {
    auto j = nlohmann::json::parse(line);
    lastFrame = j["frame"];
    if (firstFrame < 0 && j["event"] == c.event) firstFrame = j["frame"];
  }
  EXPECT_GT(firstFrame, 0);
  EXPECT_EQ(lastFrame, firstFrame);  // the end line comes in the same frame
}

INSTANTIATE_TEST_SUITE_P(
    Records, Until,
    testing::Values(UntilCase{"AKill", "sandbox_catch_and_hurl.jsonl", "--sandbox", "Enemy.OnKilled"},
                    UntilCase{"TheManagersWin", "game_turns.jsonl", "", "LevelManager.OnLevelCompleted"},
                    UntilCase{"TheLosingWindow", "game_turns.jsonl", "", "LosingWindow.OnEnableAll"},
                    UntilCase{"ATap", "game_turns.jsonl", "", "MyButton.OnClick"}),
    [](const testing::TestParamInfo<UntilCase>& p) { return std::string(p.param.name); });

TEST(Cli, AWindowedRunWithoutADisplaySaysSoAndFails) {
  // The run inherits this process's environment, with every way to a display taken away.
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"}) {
    if (const char* v = std::getenv(name)) saved.emplace_back(name, v);
    unsetenv(name);
  }
  RunResult r = run("--sandbox --save " + testing::TempDir() + "quorral_nodisplay_progress");
  for (auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
  EXPECT_EQ(lines(r.err), 1) << "only the game's own line: " << r.err;
}

TEST(Cli, AScriptNamingANodeThatIsNotThereStopsWithStatusThree) {
  const std::string dir = testing::TempDir();
  const std::string script = dir + "quorral_bad_script.jsonl";
  {
    // The inner block closes the stream, which flushes the script to disk before the game opens
    // it.
    std::ofstream out(script);
    out << "{\"t\": 0.1, \"key\": \"Space\"}\n{\"t\": 0.2, \"press_at\": \"Nobody Here\"}\n";
  }
  // At 60 frames a second this run lasts one second, so the press at 0.2 s comes due around frame
  // 12, well before the end. The first line is valid, which makes ":2:" in the message prove that
  // the right line is named.
  RunResult r = run("--headless --frames 60 --save " + dir + "quorral_bad_script_progress --input " + script);
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find(":2:"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Nobody Here"), std::string::npos) << r.err;
}

TEST(Cli, AnUnreadableScriptStopsBeforeTheRunWithStatusThree) {
  const std::string dir = testing::TempDir();
  const std::string script = dir + "quorral_broken_script.jsonl";
  {
    std::ofstream out(script);
    // Both lines are well-formed JSON, so the second is refused for what it asks, not for its
    // syntax. Unlike a missing node, this shows before any frame is played, hence the check for a
    // single line of stderr.
    out << "{\"t\": 0.1, \"key\": \"Space\"}\n{\"t\": 0.2, \"press\": [2, 2]}\n";
  }
  RunResult r = run("--headless --frames 60 --save " + dir + "quorral_broken_script_progress --input " + script);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(lines(r.err), 1) << r.err;
  EXPECT_NE(r.err.find(":2:"), std::string::npos) << r.err;
}

// What a designer runs all day: the check of the shipped files, and a level refused or played.
TEST(LevelCli, EveryShippedLevelThemeAndSoundPassesTheCheck) {
  RunResult levels = run("check");
  EXPECT_EQ(levels.status, 0) << levels.out;
  EXPECT_NE(levels.out.find(" levels, "), std::string::npos) << levels.out;
  EXPECT_NE(levels.out.find(" themes, "), std::string::npos) << levels.out;
  EXPECT_NE(levels.out.find(" sounds, 0 problems"), std::string::npos) << levels.out;
  // Warnings name what a designer may mean (a target only a hurled body reaches); they fail nothing.
  std::istringstream out(levels.out);
  std::vector<std::string> shown;
  for (std::string line; std::getline(out, line);) shown.push_back(line);
  ASSERT_FALSE(shown.empty());
  for (std::size_t i = 0; i + 1 < shown.size(); ++i) EXPECT_NE(shown[i].find(": warning: "), std::string::npos) << shown[i];
  RunResult archetypes = run(std::string("check ") + QUORRAL_DATA_DIR + "/archetypes");
  EXPECT_EQ(archetypes.status, 0) << archetypes.out;
  EXPECT_NE(archetypes.out.find("0 levels, "), std::string::npos) << archetypes.out;
  EXPECT_NE(archetypes.out.find(" archetypes, 0 problems"), std::string::npos) << archetypes.out;
  RunResult effects = run(std::string("check ") + QUORRAL_DATA_DIR + "/effects");
  EXPECT_EQ(effects.status, 0) << effects.out;
  EXPECT_NE(effects.out.find("0 levels, 12 effects, 0 problems"), std::string::npos) << effects.out;
}

TEST(LevelCli, ABrokenCopyIsNamedByFileAndPointerAndRefusedByTheGame) {
  const std::string dir = testing::TempDir() + "quorral_level_cli/";
  std::filesystem::create_directories(dir);
  std::string text = slurp(std::string(QUORRAL_DATA_DIR) + "/levels/level_01.json");
  const std::string good = "\"jumpHeight\": 1.6", bad = "\"jumpHeight\": -1.6";
  // The edit depends on this exact spelling in the shipped level. If the height is changed there,
  // the test stops here instead of going on with a copy that isn't broken.
  ASSERT_NE(text.find(good), std::string::npos);
  text.replace(text.find(good), good.size(), bad);
  const std::string broken = dir + "level_01.json";
  // The temporary stream closes at the end of this statement, so the file is whole when the check
  // reads it.
  std::ofstream(broken) << text;

  RunResult check = run("check " + dir);
  EXPECT_EQ(check.status, 2);
  // The pointer counts from 0, so /waypoints/4 is the fifth waypoint, where the first match of the
  // replaced text must lie.
  const std::string line = broken + ": /waypoints/4/jumpHeight: expected a number from 0 to 100 (got -1.6)";
  EXPECT_NE(check.out.find(line + "\n1 level, 1 problem\n"), std::string::npos) << check.out;

  // Here --level takes a path to a file, while other tests give a bare name such as level_02. The
  // game must repeat the checker's line word for word.
  RunResult game = run("--headless --frames 10 --save " + dir + "progress --level " + broken);
  EXPECT_EQ(game.status, 2);
  EXPECT_NE(game.err.find(line + "\n"), std::string::npos) << game.err;
  EXPECT_NE(game.err.find("was not started"), std::string::npos) << game.err;
}

TEST(LevelCli, AnIndexIsCheckedWithTheLevelsItNames) {
  const std::string dir = testing::TempDir() + "quorral_index_cli/";
  std::filesystem::create_directories(dir);
  const std::string level = slurp(std::string(QUORRAL_DATA_DIR) + "/levels/level_01.json");
  std::ofstream(dir + "whole.json") << level;
  std::ofstream(dir + "cut.json") << level.substr(0, level.size() / 2);
  struct Case {
    const char* listed;
    const char* problem;  // "" when the index is sound
  };
  for (const Case& c : {Case{"\"whole.json\"", ""}, Case{"\"whole.json\", \"cut.json\"", "cut.json:"},
                        Case{"\"whole.json\", \"index.json\"", "/levels/1: the index names itself"}}) {
    std::ofstream(dir + "index.json") << "{\"format\": \"quorral-level-index\", \"version\": 1, \"levels\": [" << c.listed
                                      << "]}";
    RunResult check = run("check " + dir + "index.json");
    EXPECT_EQ(check.status, *c.problem ? 2 : 0) << c.listed << "\n" << check.out;
    EXPECT_NE(check.out.find(c.problem), std::string::npos) << c.listed << "\n" << check.out;
    // The folder holds the same levels: each is checked once.
    RunResult folder = run("check " + dir);
    EXPECT_NE(folder.out.find("2 levels, "), std::string::npos) << c.listed << "\n" << folder.out;
  }
}

TEST(LevelCli, ALevelByNameIsSetUpAndPlayed) {
  const std::string dir = testing::TempDir();
  const std::string trace = dir + "quorral_level_trace.jsonl";
  RunResult r = run("--headless --frames 30 --overlay --save " + dir + "quorral_level_progress --level level_02 --trace " +
                    trace);
  ASSERT_EQ(r.status, 0) << r.err;
  std::ifstream in(trace);
  std::string line, scene;
  // Keeps the last scene record. The search is on raw text, so it relies on the trace being
  // written without spaces around the colon.
  while (std::getline(in, line))
    if (line.find("\"event\":\"scene\"") != std::string::npos) scene = line;
  // The quotes are part of the search, so "Enemy 5" can't be satisfied by a longer name such as
  // Enemy 50. Without any scene record all four searches fail.
  for (const char* name : {"\"Pit Edge\"", "\"Enemy 5\"", "\"Character\"", "\"Waypoint\""})
    EXPECT_NE(scene.find(name), std::string::npos) << name << " in " << scene;
}

// A sound file broken in a copy of the data: the check names it by file and place, and the game
// says so once at start and plays on, that sound silent and every other one heard (the broken one is
// the first the folder lists, so the ones after it are read too).
TEST(SoundCli, ABrokenSoundIsNamedByFileAndPlaceAndOnlyItGoesSilent) {
  const std::string dir = testing::TempDir() + "quorral_sound_cli/";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::filesystem::copy(QUORRAL_DATA_DIR, dir + "data", std::filesystem::copy_options::recursive);
  const std::string broken = dir + "data/sounds/body_land.json";
  std::string text = slurp(broken);
  const std::string good = "\"wave\": \"sine\"", bad = "\"wave\": \"thud\"";
  ASSERT_NE(text.find(good), std::string::npos);
  text.replace(text.find(good), good.size(), bad);
  std::ofstream(broken) << text;
  const std::string line = broken + ": /layers/0/wave: expected \"sine\", \"square\", \"triangle\", \"saw\" or \"noise\"";

  RunResult check = run("check " + dir + "data/sounds");
  EXPECT_EQ(check.status, 2);
  EXPECT_NE(check.out.find(line + "\n0 levels, 26 sounds, 1 problem\n"), std::string::npos) << check.out;

  const std::string trace = dir + "trace.jsonl";
  RunResult game = run("--headless --sandbox --frames 300 --save " + dir + "progress --input " + QUORRAL_DATA_DIR +
                       "/scripts/sandbox_catch_and_hurl.jsonl --trace " + trace, "QUORRAL_DATA=" + dir + "data ");
  EXPECT_EQ(game.status, 0) << game.err;
  EXPECT_EQ(game.err, line + "\n");
  std::ifstream in(trace);
  std::string l;
  std::vector<std::string> sounds;
  bool landed = false;
  while (std::getline(in, l)) {
    auto e = nlohmann::json::parse(l);
    if (e["event"] == "Audio.Played") sounds.push_back(e["sound"]);
    landed = landed || e["event"] == "Destroyer.OnRemoved";  // the struck body has fallen by then
  }
  EXPECT_TRUE(landed);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "body_land"), 0);
  for (const char* heard : {"lasso_throw", "lasso_catch", "lasso_release", "impact"})
    EXPECT_GE(std::count(sounds.begin(), sounds.end(), heard), 1) << heard;
}
