// The sandbox played headless from the shipped script: catch an enemy, swing it, hurl it at another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/session.h"

namespace {

std::vector<nlohmann::json> play(const std::string& script, long long frames) {
  app::Options o;
  o.headless = true;
  o.frames = frames;
  o.inputPath = std::string(QUORRAL_DATA_DIR) + "/scripts/" + script;
  o.savePath = testing::TempDir() + "quorral_sandbox_progress";
  o.untilEvent = "never";  // a trace in memory only
  app::Session session(o);
  std::string error;
  EXPECT_TRUE(session.prepare(error)) << error;
  EXPECT_EQ(session.runHeadless(), 0);
  return session.trace()->events();
}

std::vector<std::string> names(const std::vector<nlohmann::json>& events) {
  std::vector<std::string> out;
  for (auto& e : events) {
    std::string n = e["event"];
    if (e.contains("enemy")) n += " " + e["enemy"].get<std::string>();
    if (e.contains("value")) n += e["value"].get<bool>() ? " true" : " false";
    if (e.contains("effect")) n += " " + e["effect"].get<std::string>();
    out.push_back(n);
  }
  return out;
}

}  // namespace

TEST(SandboxScript, CatchSwingAndHurlKnocksDownTheSecondEnemy) {
  auto events = play("sandbox_catch_and_hurl.jsonl", 400);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front()["event"], "scene");
  std::vector<std::string> expected = {"scene",
                                       "Lasso.OnThrowing true",
                                       "Enemy.OnKilled Enemy 1",
                                       "Haptics.Played LightImpact",  // the catch
                                       "Lasso.OnRotating true",
                                       "Lasso.OnRotating false",
                                       "Haptics.Played LightImpact",  // the release
                                       "Enemy.OnKilled Enemy 3",
                                       "Haptics.Played vibrate 30ms"};  // the blow
  EXPECT_EQ(names(events), expected);
}

TEST(SandboxScript, SameScriptAndSeedGiveTheSameTrace) {
  auto a = play("sandbox_catch_and_hurl.jsonl", 240);
  auto b = play("sandbox_catch_and_hurl.jsonl", 240);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].dump(), b[i].dump());
}
