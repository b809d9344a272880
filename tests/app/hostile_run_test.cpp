// Hostile runs of the executable: wrong flags, paths that are not what they claim, broken data. Each
// gets its exit status (0 done, 1 data or I/O error, 2 bad flag or refused path, 3 bad script) and a
// message naming what and where; whatever the run was pointed at is left as it was. Every stand-in is
// made in the test's own folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include "tests/param_names.h"

namespace {

using test_names::PrintTo;

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are, since snapshot() compares whole files through this.
std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Outcome {
  // -1 stands for a run that ended by a signal, which no case expects.
  int status = -1;
  std::string err;
};

// `prefix` runs in the shell before the game (limits, environment).
Outcome runGame(const fs::path& dir, const std::string& prefix, const std::string& args) {
  const fs::path err = dir / "stderr.txt";
  // exec puts the game in the shell's place, so the status is the game's own and a death by signal
  // stays visible as one. Limits, ignored signals and a variable set right before exec all carry
  // over to it. A prefix made of commands must end in a semicolon. With /dev/null as input, the
  // game can't wait for a terminal.
  const std::string cmd = prefix + " exec " + QUORRAL_BINARY + " " + args + " 2>" + err.string() + " </dev/null";
  const int st = std::system(cmd.c_str());
  return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, slurp(err)};
}

// `make` is a function because the folder doesn't exist yet when the cases are listed; it is
// called inside the running test.
struct HostileCase {
  const char* name;
  // Makes the stand-ins in `dir` and gives the shell prefix and the arguments.
  std::function<std::pair<std::string, std::string>(const fs::path& dir)> make;
  int status;
  const char* message;  // part of stderr
};

class HostileRun : public testing::TestWithParam<HostileCase> {
protected:
  void SetUp() override {
    // mkdtemp overwrites the six X's in place with a unique ending, so it needs a writable string,
    // and `dir` is taken from it only afterwards.
    std::string pattern = (fs::temp_directory_path() / "quorral-hostile-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    // With the error code, a folder that can't be removed doesn't throw and doesn't fail a test
    // that has already been judged.
    fs::remove_all(dir, ec);
  }
  fs::path dir;
};

// Every entry under a folder, apart from the run's own: stderr and the save/ folder.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  // Keyed by relative path, so the order in which the folder is walked doesn't matter. The folder
  // case gives "Documents" as "folder" and "Documents/letter.txt" as "file:keep me".
  std::map<std::string, std::string> out;
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = fs::relative(it->path(), dir).string();
    if (name == "stderr.txt" || name.rfind("save", 0) == 0) continue;  // the run's own output
    // Looks at the entry itself and not at what a link leads to, so a link counts as "other".
    const auto st = it->symlink_status();
    // Only regular files are opened. Reading a pipe that nobody writes to would hang the test, so
    // a pipe is recorded by kind alone.
    out[name] = fs::is_regular_file(st) ? "file:" + slurp(it->path()) : fs::is_directory(st) ? "folder" : "other";
  }
  return out;
}

TEST_P(HostileRun, ExitsWithItsStatusNamesTheFaultAndLeavesEverythingAsItWas) {
  const auto [prefix, args] = GetParam().make(dir);
  const auto before = snapshot(dir);
  const Outcome r = runGame(dir, prefix, args);
  EXPECT_EQ(r.status, GetParam().status) << args << "\n" << r.err;
  EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
  EXPECT_EQ(snapshot(dir), before);
}

// Begins with a space so it can be appended to other arguments. The path lies under save/, which
// the snapshot skips, so progress written there isn't taken for damage.
std::string save(const fs::path& dir) { return " --save " + (dir / "save" / "progress").string(); }

// A copy of the shipped data with one file replaced.
std::string dataWith(const fs::path& dir, const std::string& file, const std::string& text) {
  // Call it once per case: copying again onto an existing data folder would throw. The shipped
  // files are only read.
  fs::copy(QUORRAL_DATA_DIR, dir / "data", fs::copy_options::recursive);
  std::ofstream(dir / "data" / file, std::ios::trunc) << text;
  // The result is an environment assignment, meant to be used as the prefix of the run.
  return "QUORRAL_DATA=" + (dir / "data").string();
}

// A named pipe nobody reads, to be given as an output.
std::string pipeIn(const fs::path& dir) {
  ::mkfifo((dir / "pipe").c_str(), 0600);
  return (dir / "pipe").string();
}

// Five frames keep the test short even if the game wrongly accepts the input and plays.
std::pair<std::string, std::string> headless(const std::string& args) { return {"", "--headless --frames 5 " + args}; }

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileRun,
    testing::Values(
        HostileCase{"AtNaN", [](const fs::path&) { return std::pair<std::string, std::string>{"", "--at NaN --screenshot x.png"}; },
                    2, "--at"},
        HostileCase{"AtInfinite", [](const fs::path&) { return std::pair<std::string, std::string>{"", "--at inf --screenshot x.png"}; },
                    2, "--at"},
        HostileCase{"SeedNegative", [](const fs::path& d) { return headless("--seed -1" + save(d)); }, 2, "--seed"},
        HostileCase{"SeedEmpty", [](const fs::path& d) { return headless("--seed ''" + save(d)); }, 2, "--seed"},
        HostileCase{"SeedPast64Bits", [](const fs::path& d) { return headless("--seed 18446744073709551616" + save(d)); },
                    2, "--seed"},
        HostileCase{"SaveIsAFolder",
                    [](const fs::path& d) {
                      fs::create_directory(d / "Documents");
                      std::ofstream(d / "Documents" / "letter.txt") << "keep me";
                      return headless("--save " + (d / "Documents").string());
                    },
                    2, "is a folder"},
        HostileCase{"SaveIsAPipe",
                    [](const fs::path& d) {
                      ::mkfifo((d / "pipe").c_str(), 0600);
                      return headless("--save " + (d / "pipe").string());
                    },
                    2, "is not a regular file"},
        HostileCase{"SaveIsSomeonesFile",
                    [](const fs::path& d) {
                      std::ofstream(d / "notes.txt") << "shopping: eggs, milk\n";
                      return headless("--save " + (d / "notes.txt").string());
                    },
                    2, "does not look like a progress file"},
        HostileCase{"InputIsAFolder",
                    [](const fs::path& d) {
                      fs::create_directory(d / "scripts");
                      return headless("--input " + (d / "scripts").string() + save(d));
                    },
                    3, "is a folder, not an input script"},
        HostileCase{"InputIsAPipe",
                    [](const fs::path& d) {
                      ::mkfifo((d / "script").c_str(), 0600);
                      return headless("--input " + (d / "script").string() + save(d));
                    },
                    3, "is not a regular file"},
        HostileCase{"NumberOutOfRangeInData",
                    [](const fs::path& d) {
                      auto env = dataWith(d, "archetypes/enemy.json", "{\"damageLayers\": [9], \"killedColor\": [0, 0, 0], \"mass\": 1e400}");
                      return std::pair{env, "--headless --frames 5" + save(d)};
                    },
                    2, "enemy.json:1:57: the number 1e400 is out of range"},
        HostileCase{"ReferenceOutOfTheDataFolder",
                    [](const fs::path& d) {
                      std::ifstream in(std::string(QUORRAL_DATA_DIR) + "/archetypes/hero.json");
                      std::string hero((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                      const std::string from = "\"animation/hero.controller.json\"";
                      hero.replace(hero.find(from), from.size(), "\"../../../../etc/passwd\"");
                      auto env = dataWith(d, "archetypes/hero.json", hero);
                      return std::pair{env, "--headless --frames 5" + save(d)};
                    },
                    2, "hero.json: /character/controller: \"../../../../etc/passwd\" leads out of the data folder"},
        HostileCase{"DataFileIsAFolder",
                    [](const fs::path& d) {
                      auto env = dataWith(d, "physics_layers.json", "");
                      fs::remove(d / "data" / "physics_layers.json");
                      fs::create_directory(d / "data" / "physics_layers.json");
                      return std::pair{env, "--headless --frames 5" + save(d)};
                    },
                    1, "physics_layers.json: is a folder, not a data file"},
        HostileCase{"DataFileIsBroken",
                    [](const fs::path& d) {
                      return std::pair{dataWith(d, "physics_layers.json", "{\"layers\": {"), "--headless --level level_01" + save(d)};
                    },
                    1, "data/physics_layers.json: the game's physics layers have problems; the game was not started"},
        HostileCase{"TraceCannotBeWritten",
                    [](const fs::path& d) {
                      // A disk that fills up: writes past 1 block fail (EFBIG) instead of stopping the game.
                      return std::pair<std::string, std::string>{
                          "ulimit -f 1; trap '' XFSZ;",
                          "--headless --sandbox --frames 120 --trace " + (d / "save-trace.jsonl").string() + save(d) + " --input " +
                              QUORRAL_DATA_DIR + "/scripts/sandbox_catch_and_hurl.jsonl"};
                    },
                    1, "the trace could not be written"},
        HostileCase{"RecordingCannotBeWritten",
                    [](const fs::path& d) {
                      return std::pair<std::string, std::string>{
                          "ulimit -f 1; trap '' XFSZ;",
                          "--headless --autoplay --frames 1200 --record " + (d / "save-recording.jsonl").string() + save(d)};
                    },
                    1, "save-recording.jsonl: the recording could not be written (File too large)"},
        HostileCase{"TraceIsAPipe", [](const fs::path& d) { return headless("--trace " + pipeIn(d) + save(d)); },
                    2, "pipe: cannot write the trace (it is a pipe, not a plain file)"},
        HostileCase{"RecordingIsAPipe", [](const fs::path& d) { return headless("--record " + pipeIn(d) + save(d)); },
                    2, "pipe: cannot write the recording (it is a pipe, not a plain file)"},
        HostileCase{"RecordingIsADevice", [](const fs::path& d) { return headless("--record /dev/full" + save(d)); },
                    2, "/dev/full: cannot write the recording (it is a device or a socket, not a plain file)"},
        HostileCase{"TraceOverTheProgress",
                    [](const fs::path& d) {
                      std::ofstream(d / "progress") << "# Quorral saved progress\nCoins=120\n";
                      return headless("--save " + (d / "progress").string() + " --trace " + (d / "." / "progress").string());
                    },
                    2, "--save and --trace name the same file"},
        HostileCase{"RecordingOverTheTrace",
                    [](const fs::path& d) {
                      std::ofstream(d / "run.jsonl") << "an earlier trace\n";
                      fs::create_symlink(d / "run.jsonl", d / "latest.jsonl");
                      return headless("--trace " + (d / "run.jsonl").string() + " --record " + (d / "latest.jsonl").string() + save(d));
                    },
                    2, "--trace and --record name the same file"},
        HostileCase{"RecordingOverTheScript",
                    [](const fs::path& d) {
                      std::ofstream(d / "script.jsonl") << "{\"t\": 0.1, \"key\": \"Space\"}\n";
                      return headless("--input " + (d / "script.jsonl").string() + " --record " + (d / "script.jsonl").string() + save(d));
                    },
                    2, "--input and --record name the same file"}),
    [](const testing::TestParamInfo<HostileCase>& p) { return std::string(p.param.name); });

// Broken data the game reads on the way to a level: each problem is one line that names each file
// once and echoes nothing a terminal would misread.
TEST(BrokenData, EveryLineNamesItsFilesOnceAndShowsOddBytes) {
  struct Case {
    const char* name;
    const char* file;  // under data/
    std::string text;
    const char* line;  // a whole line of stderr, after the data folder
  };
  const std::string controller = "/animation/enemy.controller.json";
  for (const Case& c : {
           Case{"ABrokenClip", "animation/clips/enemy_aim.json", "{\"bogus\": 1",
                "/animation/clips/enemy_aim.json:1:12: not valid JSON (unexpected end of input; expected '}')"},
           Case{"AControllerWithTwoFaults", "animation/enemy.controller.json", "{\"bogus\": 1, \"more\": 2, \"layers\": []}",
                "/animation/enemy.controller.json: /more: unknown field"},
           Case{"ABrokenByteInAnArchetype", "archetypes/enemy.json", "{\"a\": \"\xff\"}",
                "/archetypes/enemy.json:1:8: not valid JSON (invalid string: ill-formed UTF-8 byte; last read: '\"\\xff')"},
           Case{"AControlCharacterInAKey", "archetypes/enemy.json", "{\"\\u001b[2J\": 1, \"damageLayers\": [9], \"killedColor\": [0, 0, 0]}",
                "/archetypes/enemy.json: /\\x1b[2J: unknown field"},
       }) {
    std::string pattern = (fs::temp_directory_path() / "quorral-broken-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    const std::string env = dataWith(dir, c.file, c.text);
    const std::string data = (dir / "data").string();
    const Outcome r = runGame(dir, env, "--headless --frames 5 --level level_01" + save(dir));
    EXPECT_EQ(r.status, 2) << c.name << "\n" << r.err;
    const std::string expected = data + c.line;
    EXPECT_NE(("\n" + r.err).find("\n" + expected + "\n"), std::string::npos) << c.name << "\n" << r.err;
    std::istringstream lines(r.err);
    for (std::string line; std::getline(lines, line);) {
      for (unsigned char ch : line) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << c.name << ": " << line;
      for (const std::string file : {controller, std::string("/") + c.file}) {
        const auto first = line.find(data + file);
        EXPECT_TRUE(first == std::string::npos || line.find(data + file, first + 1) == std::string::npos)
            << c.name << ": " << line;
      }
    }
    fs::remove_all(dir);
  }
}

}  // namespace
