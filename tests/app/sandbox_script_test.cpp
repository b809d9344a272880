// The sandbox played headless from the shipped script: catch an enemy, swing it, hurl it at another.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/session.h"
#include "engine/render/debug_draw.h"
#include "tests/param_names.h"

using test_names::PrintTo;

namespace {

// `saved`: the progress file's text before the run (a fresh save when empty).
std::vector<nlohmann::json> play(const std::string& script, long long frames, const std::string& saved = "") {
  app::Options o;
  o.headless = true;
  o.sandbox = true;
  o.frames = frames;
  o.inputPath = std::string(QUORRAL_DATA_DIR) + "/scripts/" + script;
  // Each test its own file: ctest runs them side by side.
  o.savePath = testing::TempDir() + "quorral_sandbox_" + testing::UnitTest::GetInstance()->current_test_info()->name();
  std::filesystem::remove(o.savePath);
  if (!saved.empty()) std::ofstream(o.savePath) << saved;
  o.untilEvent = "never";  // a trace in memory only
  app::Session session(o);
  engine::Problems problems;
  EXPECT_TRUE(session.prepare(problems)) << problems.text();
  EXPECT_EQ(session.runHeadless(), 0);
  return session.trace()->events();
}

// The records in order, the picture's answers (GameFeedback.OnShown) left out: they come with the blows.
std::vector<std::string> names(const std::vector<nlohmann::json>& events) {
  std::vector<std::string> out;
  for (auto& e : events) {
    std::string n = e["event"];
    if (n == "GameFeedback.OnShown") continue;
    if (e.contains("enemy")) n += " " + e["enemy"].get<std::string>();
    if (e.contains("value")) n += e["value"].get<bool>() ? " true" : " false";
    if (e.contains("effect")) n += " " + e["effect"].get<std::string>();
    if (e.contains("sound")) n += " " + e["sound"].get<std::string>();
    out.push_back(n);
  }
  return out;
}

}  // namespace

TEST(SandboxScript, CatchSwingAndHurlKnocksDownTheSecondEnemy) {
  auto events = play("sandbox_catch_and_hurl.jsonl", 400);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front()["event"], "run");
  EXPECT_EQ(events[1]["event"], "scene");
  // Each sound comes with what it sounds: in the same frame, right after the event's own record.
  std::vector<std::string> expected = {"run",
                                       "scene",
                                       "Level.OnLevelLoaded",  // the sandbox is a level file
                                       "Lasso.Pressed",
                                       "Lasso.OnThrowing true",
                                       "Audio.Played lasso_throw",
                                       "Enemy.OnKilled Enemy 1",
                                       "Audio.Played enemy_killed",
                                       "Haptics.Played LightImpact",  // the catch
                                       "Lasso.Caught",
                                       "Audio.Played lasso_catch",
                                       "Lasso.OnRotating true",
                                       "Audio.Played lasso_swing",  // the loop overhead
                                       "Lasso.Pressed",
                                       "Lasso.OnRotating false",
                                       "Audio.Stopped lasso_swing",
                                       "Haptics.Played LightImpact",  // the release
                                       "Lasso.Released",
                                       "Audio.Played lasso_release",
                                       "Audio.Played body_land",  // the hurled body grazes the ground
                                       "Audio.Played impact",  // in the step of the blow, still heard
                                       "Enemy.OnKilled Enemy 3",
                                       "Audio.Played enemy_killed",
                                       "Haptics.Played vibrate 30ms",  // the blow
                                       "Audio.Played body_land",       // each limp body lands
                                       "Audio.Played body_land",
                                       "Destroyer.OnRemoved",          // the struck enemy ends in the pit
                                       "Audio.Played body_land",       // the hurled one lands again
                                       "Destroyer.OnRemoved",  // and flies off the ground's edge
                                       "end"};
  EXPECT_EQ(names(events), expected);
  // The blow that knocks Enemy 3 down is seen in its frame: the figure flashes, sparks fly, the view
  // kicks.
  std::vector<std::string> answers;
  long long blowFrame = -1;
  for (auto& e : events) {
    if (e["event"] == "Enemy.OnKilled" && e["enemy"] == "Enemy 3") blowFrame = e["frame"];
    if (e["event"] != "GameFeedback.OnShown") continue;
    if (e["frame"] == blowFrame) answers.push_back(e["kind"].get<std::string>() + " " + e["about"].get<std::string>());
  }
  EXPECT_EQ(answers, (std::vector<std::string>{"hit flash Enemy 3", "sparks Enemy 3", "kick Enemy 3"}));

  // What a designer asks first: what was caught, where the release went, what knocked whom down.
  auto first = [&](const std::string& name) {
    for (auto& e : events)
      if (e["event"] == name) return e;
    return nlohmann::json();
  };
  EXPECT_EQ(first("run")["scene"], "sandbox");
  EXPECT_EQ(first("run")["seed"], 1);
  EXPECT_EQ(first("Lasso.Caught")["body"], "Enemy 1");
  EXPECT_EQ(first("Lasso.Released")["body"], "Enemy 1");
  EXPECT_EQ(first("Lasso.Released")["direction"].size(), 3u);
  EXPECT_EQ(first("Lasso.Pressed")["screen"].size(), 2u);
  EXPECT_EQ(first("Enemy.OnKilled")["cause"], "lasso");
  nlohmann::json blow;
  for (auto& e : events)
    if (e["event"] == "Enemy.OnKilled" && e["enemy"] == "Enemy 3") blow = e;
  EXPECT_EQ(blow["cause"], "impact");
  EXPECT_EQ(blow["by"], "Enemy 1");
  EXPECT_GE(blow["speed"].get<double>(), 3.0);
  EXPECT_EQ(first("Destroyer.OnRemoved")["volume"], "Pit");
  std::map<std::string, std::string> removedBy;
  for (auto& e : events)
    if (e["event"] == "Destroyer.OnRemoved") removedBy[e["removed"].get<std::string>()] = e["volume"].get<std::string>();
  // The hurled enemy falls past the edge of the sandbox's ground: the level's bounds take it.
  EXPECT_EQ(removedBy, (std::map<std::string, std::string>{{"Enemy 3", "Pit"}, {"Enemy 1", "World Bounds"}}));
  EXPECT_EQ(events.back()["frames"], 400);
  EXPECT_EQ(events.back()["reason"], "frame limit");
}

// With the sound switched off the run sounds nothing and plays exactly as with it on.
TEST(SandboxScript, WithTheSoundSwitchedOffNothingSoundsAndPlayIsTheSame) {
  auto withoutSounds = [](std::vector<nlohmann::json> events) {
    std::erase_if(events, [](const nlohmann::json& e) { return e["event"].get<std::string>().starts_with("Audio."); });
    return events;
  };
  const auto on = play("sandbox_catch_and_hurl.jsonl", 240);
  const auto off = play("sandbox_catch_and_hurl.jsonl", 240, "Sound=0\n");
  EXPECT_GT(on.size(), withoutSounds(on).size());
  ASSERT_EQ(off.size(), withoutSounds(off).size()) << "a sound was heard with the switch off";
  EXPECT_EQ(withoutSounds(on), off);
}

TEST(SandboxScript, SameScriptAndSeedGiveTheSameTrace) {
  auto a = play("sandbox_catch_and_hurl.jsonl", 240);
  auto b = play("sandbox_catch_and_hurl.jsonl", 240);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].dump(), b[i].dump());
}

// Both scenes made of the sandbox level (--sandbox, and --demo screens under its windows) hold its
// enemies, and F1 draws their colliders, nothing while it is off.
struct SandboxScene {
  const char* name;
  bool sandbox;
  app::Demo demo;
  const char* alsoBuilt;  // a node only that scene has
};

class SandboxScenes : public testing::TestWithParam<SandboxScene> {};

TEST_P(SandboxScenes, HoldTheSandboxLevelAndDrawItsCollidersOnlyWhileTheOverlayIsOn) {
  app::Options o;
  o.headless = true;
  o.sandbox = GetParam().sandbox;
  o.demo = GetParam().demo;
  o.frames = 10;
  o.savePath = testing::TempDir() + "quorral_sandbox_scene_progress";
  app::Session session(o);
  engine::Problems problems;
  ASSERT_TRUE(session.prepare(problems)) << problems.text();
  ASSERT_EQ(session.runHeadless(), 0);
  engine::Engine& e = session.engine();
  for (const char* node : {"Enemy 1", "Enemy 6", "Crate 2", "Pit", GetParam().alsoBuilt})
    EXPECT_NE(e.scene().find(node), nullptr) << node;
  auto& dbg = e.system<engine::DebugDraw>();
  e.frame(1.0 / 60);
  EXPECT_TRUE(dbg.lines().empty());
  dbg.setEnabled(true);
  e.frame(1.0 / 60);
  // Six enemies, four props, the ground, the pit and the hero: well over a hundred lines.
  EXPECT_GT(dbg.lines().size(), 100u);
}

INSTANTIATE_TEST_SUITE_P(Scenes, SandboxScenes,
                         testing::Values(SandboxScene{"Sandbox", true, app::Demo::None, "CharacterStarter"},
                                         SandboxScene{"ScreensDemo", false, app::Demo::Screens, "ScreensDriver"}),
                         [](const auto& info) { return std::string(info.param.name); });
