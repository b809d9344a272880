// --watch: a saved edit of the level file is reread and replayed; a broken one is shown and the last
// good level keeps running.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/level_run.h"
#include "engine/core/core.h"
#include "engine/ui/ui.h"
#include "engine/store/store.h"
#include "game/base/progress_store.h"

namespace {

namespace fs = std::filesystem;

class LevelWatch : public testing::Test {
protected:
  LevelWatch() {
    fs::create_directories(fs::path(path).parent_path());
    std::ifstream in(std::string(QUORRAL_DATA_DIR) + "/levels/level_01.json");
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    save(text);
  }

  // Writes the file and moves its time on, as an editor's save does.
  void save(const std::string& t) {
    std::ofstream(path) << t;
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(++saves));
  }
  void edit(const std::string& from, const std::string& to) {
    ASSERT_NE(text.find(from), std::string::npos) << from;
    text.replace(text.find(from), from.size(), to);
    save(text);
  }
  void seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60); ++i) {
      run.poll(engine_);
      engine_.frame(1.0 / 60);
    }
  }
  // The level as --watch plays it, half a second in.
  void start() {
    engine::Problems problems;
    ASSERT_EQ(run.load({path}, problems), app::LevelRun::Loaded::Read) << problems.text();
    run.setMode(app::LevelRun::Mode::OneLevel);
    run.registerScene(engine_, 1);
    engine_.loadSceneNow(1);
    seconds(0.5);
  }
  glm::vec3 at(const std::string& name) {
    engine::Node* n = engine_.scene().find(name);
    return n ? n->position() : glm::vec3(-999);
  }

  engine::Store store;
  engine::Engine engine_{1};
  engine::Engine::Running running{engine_};
  Quorral::ProgressStore boundStore{engine_, store};
  app::LevelRun run;
  // One file a test: ctest runs them side by side.
  std::string path = testing::TempDir() + "quorral_watch/" + testing::UnitTest::GetInstance()->current_test_info()->name() + ".json";
  std::string text;
  int saves = 0;
};

TEST_F(LevelWatch, ASavedEditReplaysWithinASecondAndABrokenOneKeepsTheLastGoodLevel) {
  start();
  EXPECT_NEAR(at("Enemy 1").x, -3, 1e-3f);

  edit("\"name\": \"Enemy 1\", \"position\": [-3, 0, -6.5]", "\"name\": \"Enemy 1\", \"position\": [-4, 0, -5]");
  seconds(1);
  EXPECT_NEAR(at("Enemy 1").x, -4, 1e-3f);
  EXPECT_EQ(engine_.scene().find("Level Problems"), nullptr);

  edit("\"jumpHeight\": 1.6", "\"jumpHeight\": \"high\"");
  seconds(1);
  EXPECT_NEAR(at("Enemy 1").x, -4, 1e-3f);  // still the last good level
  EXPECT_NE(engine_.scene().find("Level Problems"), nullptr);

  edit("\"jumpHeight\": \"high\"", "\"jumpHeight\": 1.2");
  seconds(1);
  EXPECT_EQ(engine_.scene().find("Level Problems"), nullptr);
  EXPECT_NE(engine_.scene().find("Stop 2"), nullptr);
}

// A save that is not a level at all: a hundred thousand unknown fields and a key as long as a page.
// The panel shows a dozen problems, each line cut short, and counts the rest; the good file clears it.
TEST_F(LevelWatch, AHugeProblemListShowsItsFirstLinesAndACountOfTheRest) {
  start();

  std::string junk = "\"" + std::string(5000, 'k') + "\": 0, ";
  for (int i = 0; i < 100000; ++i) junk += "\"junk" + std::to_string(i) + "\": 0, ";
  const std::string good = text;
  edit("{", "{" + junk);
  seconds(1);
  engine::Node* panel = engine_.scene().find("Level Problems");
  ASSERT_NE(panel, nullptr);
  const engine::Text* shown = panel->findDescendant("Text")->getComponent<engine::Text>();
  ASSERT_NE(shown, nullptr);
  std::vector<std::string> lines;
  std::stringstream in(shown->text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 14u) << shown->text.substr(0, 2000);
  for (const auto& line : lines) EXPECT_LE(line.size(), 120u) << line.substr(0, 200);
  EXPECT_EQ(lines.back().rfind("... and 99989 more;", 0), 0u) << lines.back();

  save(good);
  seconds(1);
  EXPECT_EQ(engine_.scene().find("Level Problems"), nullptr);
  EXPECT_NEAR(at("Enemy 1").x, -3, 1e-3f);
}

}  // namespace
